"""The Windows installer under Wine, as a user's system sees it: msiexec installing and removing it
silently, the registry read with Wine's reg, the user's folders found where Wine puts them, and
the list of installed programs as Wine's own uninstaller gives it."""
import os
import tempfile

from .wine import WineDesktop


class Installer:
    """The installer `package` (a .msi) in the Wine session of `wine` (a WineDesktop)."""

    def __init__(self, wine: WineDesktop, package):
        self.wine = wine
        self.package = package

    def install(self):
        return self.wine.run("msiexec", "/i", self.package, "/qn", seconds=120)[0]

    def uninstall(self):
        return self.wine.run("msiexec", "/x", self.package, "/qn", seconds=120)[0]

    # --- the user's system ---------------------------------------------------------------------

    def windows_variables(self, *names):
        """Environment variables as Windows programs see them (LOCALAPPDATA, APPDATA), asked of one
        cmd."""
        status, said = self.wine.run("cmd", "/c", "echo " + ";".join(f"%{name}%" for name in names))
        values = said.strip().split(";")
        assert status == 0 and len(values) == len(names), f"cmd could not say {names}: {said!r}"
        return values

    def unix_paths(self, *windows_paths):
        return self._winepath("-u", windows_paths)

    def windows_path(self, unix_path):
        return self._winepath("-w", [unix_path])[0]

    def _winepath(self, option, paths):
        status, said = self.wine.run("winepath", option, *paths)
        places = said.strip().splitlines()
        assert status == 0 and len(places) == len(paths), \
            f"winepath {option} could not place {paths}: {said!r}"
        return places

    def value(self, key, name=None):
        """The data of a registry value (the key's default without `name`), or None when the key
        or the value is not there."""
        status, said = self.wine.run("reg", "query", key, *(["/v", name] if name else ["/ve"]))
        if status != 0:
            return None
        for line in said.splitlines():
            words = line.strip().split(None, 2)
            if len(words) >= 2 and words[1].startswith("REG_"):
                return words[2] if len(words) == 3 else ""
        raise AssertionError(f"reg query {key} said no value: {said!r}")

    def has_key(self, key):
        return self.wine.run("reg", "query", key)[0] == 0

    def exported(self, key):
        """Everything under a registry key, keys and values, as reg export writes it; empty when
        the key is not there."""
        folder = tempfile.mkdtemp(dir=self.wine.workdir)
        path = os.path.join(folder, "key.reg")
        if self.wine.run("reg", "export", key, path, "/y")[0] != 0:
            return ""
        with open(path, "rb") as exported:
            return exported.read().decode("utf-16")

    def programs(self):
        """The installed programs as the system lists them: (key under Uninstall, name) each."""
        # Wine 10's uninstaller writes the list on standard error, Wine 8's on standard output.
        status, said = self.wine.run("uninstaller", "--list", and_errors=True)
        assert status == 0, f"uninstaller --list failed: {said!r}"
        return [tuple(line.split("|||", 1)) for line in said.splitlines() if "|||" in line]
