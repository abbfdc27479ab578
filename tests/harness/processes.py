"""Starting helpers tied to this process: each command runs under the project's tether, which ends
it and whatever it started when this process ends, however it ends (SIGKILL included)."""
import os
import signal
import subprocess
import tempfile

from .waiting import wait_until

TETHER = os.environ.get("TETHER") or subprocess.run(
    [os.path.join(os.path.dirname(__file__), "..", "support", "tether"), "--path"],
    check=True, capture_output=True, text=True).stdout.strip()


class Tethered:
    """A command started under the tether. `pid` is the command's own process (its windows, its
    /proc entry); `process` is the tether, whose exit status is the command's (128+N for signal N).
    tether_args: more of the tether's options (--check, --status-file). default_signals: the
    command starts with SIGTERM, SIGINT and SIGHUP at their default action, whatever this process
    was given (a shell's background job ignores SIGINT, nohup SIGHUP)."""

    def __init__(self, argv, cwd=None, env=None, stdout=None, stderr=None, stdin=subprocess.DEVNULL,
                 pass_fds=(), tether_args=(), default_signals=False):
        folder = tempfile.mkdtemp(prefix="tether-")
        pid_file = os.path.join(folder, "pid")
        self.argv = list(argv)
        self.process = subprocess.Popen(
            [TETHER, "--pid-file", pid_file, *tether_args, "--", *argv], cwd=cwd, env=env,
            stdin=stdin, stdout=stdout, stderr=stderr, pass_fds=pass_fds,
            preexec_fn=_default_ending_signals if default_signals else None)
        try:
            self.pid = wait_until(lambda: _read_pid(pid_file), f"{argv[0]} to start", 10)
        finally:
            if os.path.exists(pid_file):
                os.unlink(pid_file)
            os.rmdir(folder)

    def running(self):
        """True while the command itself runs (a zombie has ended). A process reaped between the
        open and the read of its /proc entry fails the read with ESRCH: it has ended too."""
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
        except (FileNotFoundError, ProcessLookupError):
            return False

    def wait(self, seconds):
        """The command's exit status once it has ended; fails if it is still running."""
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.argv[0]} still running after {seconds:g} s") from None

    def stop(self):
        """Ends the command and what it started; waits for the tether."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def cpu_ticks(self):
        """User and system clock ticks the command has used so far."""
        with open(f"/proc/{self.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def status_field(self, name):
        """A field of /proc/PID/status, as its first word (VmHWM: kB, say)."""
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                key, _, value = line.partition(":")
                if key == name:
                    return int(value.split()[0])
        raise KeyError(name)


def _default_ending_signals():
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


def _read_pid(path):
    try:
        with open(path) as pid_file:
            text = pid_file.read().strip()
    except FileNotFoundError:
        return None
    return int(text) if text else None


def children(pid, name):
    """The PIDs of the live processes called `name` whose parent is `pid`, read from /proc."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                text = stat.read()
        except (FileNotFoundError, ProcessLookupError):
            continue
        command = text[text.index("(") + 1:text.rindex(")")]
        state, parent = text.rsplit(")", 1)[1].split()[:2]
        if command == name and int(parent) == pid and state != "Z":
            found.append(int(entry))
    return found
