"""Processor time of a browser while it idles, to the nanosecond.

The clock ticks of /proc/PID/stat round each process down to 10 ms at
each reading: over a minute of an idle browser (tens of milliseconds per
process) that is an error of the size of the figure itself, and it grows
with the number of processes. Two exact meters instead:

- `Group`: the browser runs in a control group of its own (cgroup v1's
  cpuacct, else cgroup v2), whose counter the kernel keeps for every thread
  that ever ran in it, those that ended included. Making one needs root
  (or a delegated tree); where that fails the meter says so and the
  caller falls back to the ticks.
- `ProcessClock`: one process's threads, each read from
  /proc/PID/task/TID/schedstat every 20 ms while the measurement runs; a
  thread that ends counts with its last reading. For a single process of
  a tree (the chrome page's), where a group cannot single it out. A
  thread that starts and ends between two readings is missed, and so is
  the last slice of one that ends: the figure can be low by those.
"""

import glob
import os
import threading
import time

# cgroup v1's accounting controller, then the unified (v2) hierarchy as
# mounted on its own or beside v1.
V1_ROOT = "/sys/fs/cgroup/cpuacct"
V2_ROOTS = ("/sys/fs/cgroup", "/sys/fs/cgroup/unified")
READ_EVERY = 0.02


class Group:
    """A control group of its own for one browser: `wrap` its command so
    that it and everything it starts run in the group, then `seconds()`."""

    def __init__(self, name):
        self.path, self.counter = None, None
        candidates = [(V1_ROOT, "cpuacct.usage")] + [(root, "cpu.stat") for root in V2_ROOTS]
        for root, counter in candidates:
            if not os.path.exists(os.path.join(root, "cgroup.procs")):
                continue
            path = os.path.join(root, name)
            try:
                os.mkdir(path)
            except OSError:
                continue
            if os.path.exists(os.path.join(path, counter)):
                self.path, self.counter = path, counter
                return
            os.rmdir(path)

    def wrap(self, argv):
        """The command, entering the group before it starts."""
        if not self.path:
            return argv
        enter = 'echo $$ > "$0/cgroup.procs" && exec "$@"'
        return ["sh", "-c", enter, self.path] + argv

    def seconds(self):
        """Processor seconds of every process that ran in the group."""
        with open(os.path.join(self.path, self.counter)) as f:
            text = f.read()
        if self.counter == "cpuacct.usage":
            return int(text) / 1e9
        for line in text.splitlines():
            key, value = line.split()
            if key == "usage_usec":
                return int(value) / 1e6
        raise RuntimeError("%s has no usage_usec" % self.path)

    def remove(self):
        """Once every process of the group has ended."""
        if not self.path:
            return
        for _ in range(50):
            try:
                os.rmdir(self.path)
                return
            except OSError:
                time.sleep(0.1)


def thread_times(pid):
    """Thread id → processor nanoseconds so far, for the live threads."""
    found = {}
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as f:
                found[int(path.split("/")[4])] = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            continue
    return found


class ProcessClock:
    """The processor time one process spends between `start()` and
    `stop()`, in seconds, every thread counted."""

    def __init__(self, pid):
        self.pid = pid
        self.first, self.last = {}, {}
        self.running = threading.Event()
        self.reader = threading.Thread(target=self._read, daemon=True)

    def _read(self):
        while self.running.is_set():
            self.last.update(thread_times(self.pid))
            time.sleep(READ_EVERY)

    def start(self):
        self.first = thread_times(self.pid)
        self.last = dict(self.first)
        self.running.set()
        self.reader.start()

    def stop(self):
        self.running.clear()
        self.reader.join()
        self.last.update(thread_times(self.pid))
        return sum(ns - self.first.get(tid, 0) for tid, ns in self.last.items()) / 1e9
