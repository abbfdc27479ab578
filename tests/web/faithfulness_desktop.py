"""The desktop side of the faithfulness run (faithfulness.sh): the viewer on a private Xvfb with
the bundled picture, brought to each setting by its keys, and its client area kept as
FOLDER/desktop-<setting>.png once the picture has changed and stands still over counted frames.
The settings come on standard input, one a line, as settings.mjs lists them: NAME|KEYS|UNDO, the
keys by the browser's names, separated by spaces. Expects TEXCUBE (the binary), TEXTURE (the
bundled picture) and tests/ on PYTHONPATH for the harness (faithfulness.sh sets all three).
Usage: faithfulness_desktop.py FOLDER"""
import os
import shutil
import sys
import tempfile

from harness.desktops import X11Desktop
from harness.effects import KEYS, Running
from harness.scene import Layout

# The X names of the keys by the browser's, from the shared table.
X_NAMES = {names["browser"]: names["x11"] for names in KEYS["keys"].values()}


def settings(lines):
    for line in lines:
        if line.strip():
            name, keys, undo = line.rstrip("\n").split("|")
            yield name, keys.split(), undo.split()


def main(folder):
    os.makedirs(folder, exist_ok=True)
    work = tempfile.mkdtemp(prefix="faithfulness-")
    desktop = X11Desktop(work, work)  # the pictures taken on the way stay in `work`
    try:
        viewer = desktop.start_viewer()
        window = desktop.viewer_window(viewer)
        desktop.screen.focus(window)
        run = Running(desktop, Layout(desktop.screen.geometry(window)), desktop.frames(window),
                      lambda *names: desktop.screen.key(*(X_NAMES.get(n, n) for n in names),
                                                        delay=0.005))
        run.frames.wait_frames(5, "the first frames")
        for name, keys, undo in settings(sys.stdin):
            before = run.settled(f"before-{name}").image.tobytes()
            if keys:
                run.press(*keys)
                run.wait_for(name, lambda s: s.image.tobytes() != before,
                             f"{' '.join(keys)} to change the picture")
            path = os.path.join(folder, f"desktop-{name}.png")
            run.settled(name).image.save(path)
            print(f"desktop {name}: {path}", file=sys.stderr)
            run.press(*undo)
        desktop.screen.key("Escape")
        status = viewer.wait_exit()
        if status != 0 or viewer.said():
            sys.exit(f"the viewer ended with status {status}, saying: {viewer.said()}")
    finally:
        desktop.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
