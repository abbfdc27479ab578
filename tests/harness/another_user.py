"""The viewer run by a user who cannot read what the test locked away. As an ordinary user that is
the test's own user, since a file of mode 000 is closed to its owner. Root reads any file whatever
its mode, so as root the viewer runs as nobody: a copy of the binary in a home of nobody's own,
with every per-user folder (cache, configuration, data, state) inside it, so that Mesa's shader
cache or a toolkit has somewhere to write and nothing to complain of. The home sits in a fresh
folder that nobody may enter, whatever the modes of the test's own temporary folders."""
import os
import shutil
import tempfile

from .viewer import TEXCUBE

NOBODY = 65534
PER_USER_FOLDERS = {"XDG_CACHE_HOME": ".cache", "XDG_CONFIG_HOME": ".config",
                    "XDG_DATA_HOME": ".local/share", "XDG_STATE_HOME": ".local/state"}


class AnotherUser:
    def __init__(self):
        self.is_needed = os.geteuid() == 0
        self.home = None

    def start_viewer_in(self, desktop, folder, env, arguments=()):
        """The viewer in `folder` (which the test has made), with `arguments`, as the other user."""
        if not self.is_needed:
            return desktop.start_viewer_in(folder, env, argv=[TEXCUBE, *arguments])
        program = self._prepare_home()
        env = dict(env, HOME=self.home, USER="nobody", LOGNAME="nobody")
        env.pop("MESA_SHADER_CACHE_DIR", None)
        env.pop("XDG_RUNTIME_DIR", None)  # root's; X11 needs none
        for variable, below in PER_USER_FOLDERS.items():
            env[variable] = os.path.join(self.home, below)
        # The folder is entered as root, before the change of user, so nobody need reach it.
        return desktop.start_viewer_in(
            folder, env, argv=["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}",
                               "--clear-groups", program, *arguments])

    def _prepare_home(self):
        if self.home is None:
            top = tempfile.mkdtemp(prefix="texcube-another-user-")
            os.chmod(top, 0o755)
            self.home = os.path.join(top, "home")
            os.mkdir(self.home)
            for below in PER_USER_FOLDERS.values():
                os.makedirs(os.path.join(self.home, below))
            shutil.copy(TEXCUBE, os.path.join(self.home, "texcube"))
            for root, folders, files in os.walk(self.home):
                for name in [root, *(os.path.join(root, entry) for entry in folders + files)]:
                    os.chown(name, NOBODY, NOBODY)
        return os.path.join(self.home, "texcube")

    def close(self):
        if self.home is not None:
            shutil.rmtree(os.path.dirname(self.home), ignore_errors=True)
