"""Waits on a named condition against a deadline: never a bare sleep before a check."""
import time


class Timeout(AssertionError):
    pass


def wait_until(condition, what, seconds=20.0, interval=0.05):
    """Polls condition() until it returns something true, and returns that. On the deadline fails
    saying what was waited for (and the last value seen, when it is not plain False/None)."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            seen = "" if value in (None, False) else f" (last seen: {value!r})"
            raise Timeout(f"waited {seconds:g} s for {what}{seen}")
        time.sleep(interval)


def holds_throughout(condition, seconds, interval=0.05):
    """For checks that something does not happen: polls condition() for `seconds` (an observation
    window) and returns the first false value seen, or True if it held all along."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if not value:
            return value
        time.sleep(interval)
    return True
