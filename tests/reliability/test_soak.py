"""A long session of the real viewer: spinning, under a random storm of the bound keys (presses,
bursts, and held keys that auto-repeat; never Escape), watched for a crash, a hang (no frame for
5 s while focused, frames counted as the X server sees them drawn) and memory growth after it has
settled.

SOAK_MINUTES sets the length (1 by default; script/soak runs 10), SOAK_SEED replays a storm: the
seed is printed at the start of every run."""
import os
import random
import threading
import time

import pytest

from harness.pictures import YELLOW
from harness.scene import MARKER
from harness.waiting import wait_until
from harness.xserver import XScreen

# The driver's own swing between states (below) reaches a little over 1 MiB with Mesa 25
# (Debian 13: 1028 KiB in a one-minute run); a leak of a texture a key press, or of anything a
# frame, grows far past this within the run.
MAX_GROWTH_KIB = 2048
# Focused, the frame loop draws without pause: this long without a frame is a hang.
MAX_SECONDS_WITHOUT_FRAME = 5
SAMPLE_EVERY = 2  # seconds between readings of the resident size
# The viewer's allocator gives freed memory back at once: blocks of 64 KiB and more are mapped
# alone and unmapped when freed, and the heap's free top is trimmed past 64 KiB. Left to adapt
# these thresholds, glibc keeps the heap at its high-water mark, which the storm's denser moments
# raise in steps of 1 MiB long after every state has been drawn; memory that stays is a leak all
# the same, however it was allocated.
ALLOCATOR = "glibc.malloc.mmap_threshold=65536:glibc.malloc.trim_threshold=65536"

OPPOSITE = {"Right": "Left", "Left": "Right", "Down": "Up", "Up": "Down", "Next": "Prior",
            "Prior": "Next"}
PRESS_KEYS = ["F1", "F2", "F3", "Prior", "Next", "Up", "Down", "Left", "Right"]
TOGGLES = ["F1", "F2", "F3"]


def report(capsys, line):
    """A line of the run's report, shown whatever the outcome (pytest keeps a passing test's
    output to itself)."""
    with capsys.disabled():
        print(f"soak: {line}", flush=True)


class Model:
    """Arrows and Page keys add up: the storm counts them and keeps the cube spinning about both
    axes and at a visible distance, as the end of the test checks: exact presses within these
    bounds, and held keys only in pairs held equally long (an equal number of auto-repeats each
    way). Toggles (F1-F3) may go any way."""

    START = {"Right": 30, "Down": 20}  # the spin set before the storm, in presses

    def __init__(self):
        self.spin_y = self.START["Right"]  # presses of Right less Left
        self.spin_x = self.START["Down"]  # of Down less Up
        self.nearer = 0  # of Prior less Next

    def allowed(self, key, n):
        """Whether n presses of key keep the cube turning and in view."""
        return {"Right": self.spin_y + n <= 60, "Left": self.spin_y - n >= 10,
                "Down": self.spin_x + n <= 60, "Up": self.spin_x - n >= 10,
                "Prior": self.nearer + n <= 60, "Next": self.nearer - n >= -100}.get(key, True)

    def count(self, key, n):
        if key in ("Right", "Left"):
            self.spin_y += n if key == "Right" else -n
        elif key in ("Down", "Up"):
            self.spin_x += n if key == "Down" else -n
        elif key in ("Prior", "Next"):
            self.nearer += n if key == "Prior" else -n


class Storm:
    """Random actions on the bound keys from a seeded generator, on a connection of its own, in a
    thread, to whatever has the focus: the same seed, the same actions."""

    def __init__(self, display_name, seed):
        self.screen = XScreen(display_name)
        self.random = random.Random(seed)
        self.model = Model()
        self.log = []  # (kind, count, key): "press" n presses, "hold" n keys held down
        self.error = None
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self._thread.start()

    def _hold(self, key, seconds):
        self.screen.key_down(key)
        try:
            time.sleep(seconds)
        finally:
            self.screen.key_up(key)

    def _act(self):
        pick, roll = self.random.choice, self.random.randrange(10)
        if roll < 4:  # one press, now and then with Shift (modifiers do not matter)
            key = pick(PRESS_KEYS)
            if not self.model.allowed(key, 1):
                key = OPPOSITE[key]
            shifted = self.random.randrange(4) == 0
            self.screen.key(key, modifiers=("Shift_L",) if shifted else (), delay=0)
            self.model.count(key, 1)
            self.log.append(("press", 1, key))
        elif roll < 7:  # a burst of one key
            key, n = pick(PRESS_KEYS), self.random.randrange(5, 30)
            if not self.model.allowed(key, n):
                key = OPPOSITE[key]
                while not self.model.allowed(key, n):  # no room either way: a shorter burst
                    n -= 1
            self.screen.key(*[key] * n, delay=0.015)
            self.model.count(key, n)
            self.log.append(("press", n, key))
        elif roll < 8:  # a toggle held down, auto-repeating
            key = pick(TOGGLES)
            self._hold(key, 1 + self.random.randrange(1, 100) / 100)
            self.log.append(("hold", 1, key))
        else:  # a key and its opposite, each held down as long (repeats start after 0.66 s)
            key = pick(list(OPPOSITE))
            seconds = self.random.randrange(4, 13) / 10
            self._hold(key, seconds)
            self._hold(OPPOSITE[key], seconds)
            self.log.append(("hold", 2, key))

    def _run(self):
        try:
            while not self._stop.is_set():
                self._act()
                self._stop.wait(self.random.randrange(10) / 100)
        except Exception as fault:  # told by the watch, which fails the test with it
            self.error = fault

    def running(self):
        return self._thread.is_alive()

    def stop(self):
        """Ends the storm, every key released; once (the test, then the fixture, may ask)."""
        if self._stop.is_set() and not self.running():
            return
        self._stop.set()
        if self._thread.ident is not None:
            self._thread.join(10)
        self.screen.key_up(*PRESS_KEYS, "Shift_L")


@pytest.fixture
def minutes():
    value = float(os.environ.get("SOAK_MINUTES", "1"))
    # Half a minute at least: the settling time's second half must hold samples to compare.
    assert value >= 0.5, f"SOAK_MINUTES must be half a minute or more, not {value}"
    return value


@pytest.fixture
def seed(capsys):
    value = int(os.environ.get("SOAK_SEED") or random.SystemRandom().randrange(2**32))
    report(capsys, f"storm seed {value} (SOAK_SEED={value} replays it)")
    return value


@pytest.fixture
def storm(desktop, seed):
    made = Storm(desktop.name, seed)
    yield made
    try:
        made.stop()
    finally:
        made.screen.close()


def lowest_between(samples, start, end):
    """The lowest resident size sampled in [start, end] seconds, or None."""
    values = [kib for at, kib in samples if start <= at <= end]
    return min(values) if values else None


def test_a_storm_of_keys_brings_no_crash_hang_or_memory_growth(desktop, storm, minutes, seed, capsys,
                                                              artifacts):
    duration = minutes * 60
    # Memory is compared after this, once every state has been drawn many times over.
    settle = 60 if duration >= 180 else duration / 3
    replay = f"(storm seed {seed})"

    viewer = desktop.start_viewer(env=desktop.environment(GLIBC_TUNABLES=ALLOCATOR))
    window = desktop.viewer_window(viewer)
    screen = desktop.screen
    frames = desktop.frames(window)
    frames.wait_frames(10, "the first frames")
    desktop.wait_for_shot("soak-start", lambda s: s.at(*MARKER) == YELLOW, "the textured cube")
    screen.focus(window)

    # Set the cube turning about both axes, and draw every combination of lighting, filter and
    # blending, near and at the start distance, so that what the driver builds for each is there
    # before memory is watched.
    for key, presses in Model.START.items():
        screen.key(*[key] * presses, delay=0.015)
    for blending in ("off", "on"):
        for lighting in ("off", "on"):
            for filtering in ("nearest", "linear", "mipmapped"):
                for key in ("Prior", "Next"):
                    screen.key(*[key] * 60, delay=0.005)
                    frames.wait_frames(3, f"frames after {key}, lighting {lighting}, blending "
                                       f"{blending}, {filtering} filter")
                screen.key("F2")
            screen.key("F1")
        screen.key("F3")
    frames.wait_frames(3, "frames in the state the storm starts from")

    # --- the watch: every step of 0.1 s the viewer is alive, focused and drawing; every
    # SAMPLE_EVERY seconds its resident size is read.
    storm.start()
    started = time.monotonic()
    first_frame_count = frames.count()
    samples = []  # (seconds into the run, resident KiB)
    longest_without_frame = 0.0
    while (now := time.monotonic() - started) < duration:
        if not viewer.running():
            storm.stop()
            status = viewer.wait_exit(5)
            pytest.fail(f"the viewer ended at {now:.0f} s with status {status}: {viewer.said()} {replay}")
        assert storm.error is None, f"the storm failed at {now:.0f} s: {storm.error!r} {replay}"
        assert screen.focused() == window, f"the viewer lost the focus at {now:.0f} s {replay}"
        without = frames.since_last_frame()
        longest_without_frame = max(longest_without_frame, without)
        if without > MAX_SECONDS_WITHOUT_FRAME:
            shot = desktop.shot("soak-hang")
            pytest.fail(f"hang: no frame for {without:.1f} s at {now:.0f} s (see {shot}) {replay}")
        if not samples or now - samples[-1][0] >= SAMPLE_EVERY:
            try:
                samples.append((now, viewer.process.status_field("VmRSS")))
            except FileNotFoundError:
                continue  # ended this moment: the next round says how
        time.sleep(0.1)
    storm.stop()
    drawn = frames.count() - first_frame_count

    # The storm leaves the cube in view and turning (its model keeps both spins and the distance
    # in bounds), whatever it left lighting, filter and blending.
    area = screen.geometry(window)
    first = desktop.shot("soak-end", area)
    assert first.image.getbbox() is not None, f"no cube in view after the storm ({first}) {replay}"
    wait_until(lambda: frames.wait_frames(2, "frames after the storm")
               and desktop.shot("soak-end-later", area).image.tobytes() != first.image.tobytes(),
               f"the cube to go on turning after the storm {replay}", 10, interval=0)

    memory_table = os.path.join(artifacts, "soak-memory.txt")
    with open(memory_table, "w") as table:
        table.write("# seconds into the storm, resident KiB\n")
        table.writelines(f"{at:.1f} {kib}\n" for at, kib in samples)
    # The driver holds about 1 MiB more in some states than in others, and the storm leaves each
    # state for seconds at a time; the lowest resident size over a stretch of the run leaves that
    # out, and a leak raises it all the same. Compared: the second half of the settling time, and
    # the last stretch as long as the settling time.
    settled_floor = lowest_between(samples, settle / 2, settle)
    end_floor = lowest_between(samples, duration - settle, duration)
    growth = end_floor - settled_floor
    settled_rss = lowest_between(samples, settle, settle + SAMPLE_EVERY)
    actions = len(storm.log)
    presses = sum(n for kind, n, _ in storm.log if kind == "press")
    holds = sum(n for kind, n, _ in storm.log if kind == "hold")
    report(capsys, f"{duration:.0f} s; {actions} storm actions: {presses} key presses and {holds} "
           f"held keys (auto-repeating) {replay}")
    report(capsys, f"resident memory {settled_rss} KiB at {settle:.0f} s, {samples[-1][1]} KiB at "
           f"the end, {max(kib for _, kib in samples)} KiB at most")
    report(capsys, f"lowest resident memory {settled_floor} KiB while settling, {end_floor} KiB in "
           f"the last {settle:.0f} s: growth {growth} KiB")
    report(capsys, f"{drawn} frames ({drawn / duration:.0f} a second); longest without a frame "
           f"{longest_without_frame:.2f} s; {len(samples)} samples every {SAMPLE_EVERY} s")
    assert growth <= MAX_GROWTH_KIB, \
        (f"resident memory grew {growth} KiB after {settle:.0f} s (lowest {settled_floor} KiB "
         f"before, {end_floor} KiB at the end; every sample in {memory_table}) {replay}")

    screen.focus(window)
    screen.key("Escape")  # to the focused viewer; its window is gone before the key-up
    assert viewer.wait_exit(20) == 0, "exit status after Escape"
    assert viewer.said() == []
