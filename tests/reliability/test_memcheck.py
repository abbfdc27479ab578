"""The real viewer under Valgrind's memcheck for one short session: start, spin, every bound key,
Escape. Fails on any memory error or definite leak that tests/sanitizer-suppressions/valgrind.supp
does not document as another library's."""
import os
import re
import shutil

import pytest

from harness.pictures import bundled_picture_faults
from harness.scene import CENTRE
from harness.waiting import wait_until

SUPPRESSIONS = os.path.join(os.path.dirname(__file__), "..", "sanitizer-suppressions", "valgrind.supp")

# --error-exitcode: a memory error or a definite leak shows in the exit status as well as the log.
# --keep-debuginfo: Mesa unloads its driver before the leak check, which would leave the driver's
# frames nameless and so beyond any suppression. --child-silent-after-fork: D-Bus forks to look
# for a session bus; that child is not the viewer. --gen-suppressions: each report comes with the
# entry that would suppress it, to judge (and, for another library's, to copy) from the log.
ERROR_STATUS = 99
VALGRIND_OPTIONS = [
    "--tool=memcheck", f"--error-exitcode={ERROR_STATUS}", "--leak-check=full",
    "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite", "--keep-debuginfo=yes",
    "--child-silent-after-fork=yes", "--num-callers=40", "--gen-suppressions=all",
    f"--suppressions={os.path.abspath(SUPPRESSIONS)}",
]

# Every bound key, each followed by frames drawn in the state it leaves: spin, lighting, all three
# filters, blending on and off, nearer, farther, then the spin and the lighting taken back.
KEYS = ["Right", "Down", "F1", "F2", "F2", "F2", "F3", "F3", "Prior", "Next", "Up", "Left", "F1"]
# Under memcheck a frame takes over a second (about 1.4 s on two cores), more on a busy machine.
FRAMES_AFTER_KEY = 3
SECONDS_A_FRAME = 20


@pytest.fixture
def valgrind():
    if shutil.which("valgrind") is None:
        pytest.skip("valgrind is not installed")


def summary(log):
    """The error summary and the definite leaks, as memcheck wrote them at the end."""
    return [line for line in log.splitlines() if re.search(r"ERROR SUMMARY|definitely lost", line)]


def test_a_session_has_no_memory_error_or_definite_leak(valgrind, desktop, artifacts, capsys):
    log_path = os.path.join(artifacts, "memcheck.log")
    if os.path.exists(log_path):
        os.unlink(log_path)
    # Valgrind runs one thread at a time anyway; llvmpipe's worker threads would only add switching.
    env = desktop.environment(LP_NUM_THREADS="0")
    viewer = desktop.start_viewer(env=env, launcher="valgrind",
                                  launcher_args=[*VALGRIND_OPTIONS, f"--log-file={log_path}"])
    # Start-up under valgrind takes several seconds (Mesa's driver and LLVM are large), and the
    # first frame seconds more: llvmpipe compiles its shaders under valgrind too.
    window = desktop.viewer_window(viewer, seconds=90)
    frames = desktop.frames(window)
    frames.wait_frames(1, "the first frame under valgrind", 90)
    start = desktop.wait_for_shot("memcheck-start", lambda s: not bundled_picture_faults(s, CENTRE),
                                  "the bundled picture on the front face", 60)
    assert bundled_picture_faults(start, CENTRE) == []

    desktop.screen.focus(window)
    for key in KEYS:
        desktop.screen.key(key)
        frames.wait_frames(FRAMES_AFTER_KEY, f"frames after {key} under valgrind",
                           FRAMES_AFTER_KEY * SECONDS_A_FRAME)

    # Each spin taken back by its opposite, the cube stands: two pictures frames apart agree.
    area = desktop.screen.geometry(window)

    def standing():
        first = desktop.shot("memcheck-end", area)
        frames.wait_frames(2, "frames between two pictures", 2 * SECONDS_A_FRAME)
        return first.image.tobytes() == desktop.shot("memcheck-end", area).image.tobytes()
    wait_until(standing, "the cube to stand once Left and Up took the spin back", 120, interval=0)

    desktop.screen.key("Escape")  # to the focused viewer; its window is gone before the key-up
    status = viewer.wait_exit(120)
    with open(log_path, errors="replace") as log_file:
        log = log_file.read()
    with capsys.disabled():  # shown whatever the outcome
        print("\n".join(summary(log)), flush=True)
    reports = [line for line in log.splitlines() if re.match(r"==\d+== ", line)]
    assert status == 0, (f"exit status {status} under valgrind ({ERROR_STATUS}: memcheck found "
                         f"errors; log: {log_path}):\n" + "\n".join(reports[:150]))
    assert "ERROR SUMMARY: 0 errors" in log, f"memcheck reported errors: {summary(log)} ({log_path})"
    assert "definitely lost: 0 bytes" in log or "no leaks are possible" in log, \
        f"memcheck found definite leaks: {summary(log)} ({log_path})"
    assert viewer.said() == []
