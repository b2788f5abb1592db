#!/usr/bin/env python3
"""Start-up time and peak memory of quillet, beside an empty Qt window as the floor.

Runs in a private Xvfb with openbox (the e2e harness's session). Time is measured from just before
the process is started to the moment the window manager makes the program's window the active
window, which is when it is shown and takes keys; the active-window changes are watched with
`xprop -spy`, so no polling interval enters the figure. After each run Escape is sent and the
program must end, which shows the window did take keys. Peak memory is the process's VmHWM at that
moment.

    python3 bench/startup.py --quillet build/src/quillet --floor build/bench/quillet_startup_floor
"""

import argparse
import os
import queue
import random
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import quillet_e2e  # noqa: E402


def library(count, shuffled=False):
    """A library of count snippets, in name order as Quillet writes it, or in a random order as a
    generated or hand-made file may come."""
    languages = ["bash", "c", "cpp", "cs", "go", "js", "py", "rust", "sql", "ts"]
    topics = ["loop", "class", "test", "http", "file", "json", "git", "error", "list"]
    words = ["parallel", "async", "read", "write", "parse", "format", "map", "filter"]
    names = sorted("%s-%s-%s-%d" % (languages[i % 10], topics[(i // 10) % 9], words[(i // 90) % 8], i)
                   for i in range(count))
    if shuffled:
        random.Random(count).shuffle(names)
    code = "for (int i = 0; i < {{count}}; ++i)`~~~    work(i);"
    return ("".join(name + "\r\n" + code + "\r\n" for name in names)).encode("utf-8")


class ActiveWindowWatch:
    """Reports each change of the root window's _NET_ACTIVE_WINDOW with the time it arrived."""

    def __init__(self, session):
        self.events = queue.Queue()
        self.process = subprocess.Popen(["stdbuf", "-oL", "xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW"],
                                        env=session.env, stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            stamp = time.monotonic()
            window = line.strip().split()[-1]
            if window.startswith("0x"):
                self.events.put((stamp, int(window, 16)))

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()

    def wait_for_pid(self, session, pid, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise quillet_e2e.Failure("no window of process %d became active" % pid)
            try:
                stamp, window = self.events.get(timeout=remaining)
            except queue.Empty:
                continue
            if window and "= %d" % pid in session.run(["xprop", "-id", str(window), "_NET_WM_PID"]):
                return stamp

    def stop(self):
        self.process.kill()
        self.process.wait()


def peak_memory_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(session, watch, command, env, runs):
    times, peaks = [], []
    for _ in range(runs):
        watch.drain()
        start = time.monotonic()
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shown = watch.wait_for_pid(session, process.pid)
        times.append((shown - start) * 1000.0)
        peaks.append(peak_memory_kib(process.pid))
        session.key("Escape")
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise quillet_e2e.Failure("the program did not take Escape")
    return times, peaks


def report(label, times, peaks):
    print("%-28s median %7.1f ms  min %7.1f  max %7.1f   peak RSS median %7.1f MiB" % (
        label, statistics.median(times), min(times), max(times), statistics.median(peaks) / 1024.0))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quillet", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--sizes", default="0,10000,100000")
    parser.add_argument("--shuffled-sizes", default="100000",
                        help="sizes measured once more with the library in random order")
    args = parser.parse_args()

    # A Quillet already running would take the measured launches for second copies.
    quillet_e2e.enter_own_network_namespace()
    if quillet_e2e.instance_name_held():
        sys.exit("a running Quillet holds the single-instance name; close it first")

    session = quillet_e2e.X11Session(os.path.abspath(args.quillet), slow=False)
    watch = None
    try:
        session.start()
        watch = ActiveWindowWatch(session)
        times, peaks = measure(session, watch, [os.path.abspath(args.floor)], session.env, args.runs)
        report("empty Qt window (floor)", times, peaks)
        runs = [(int(s), False) for s in args.sizes.split(",") if s]
        runs += [(int(s), True) for s in args.shuffled_sizes.split(",") if s]
        for size, shuffled in runs:
            home = session.data_home("lib%d%s" % (size, "-shuffled" if shuffled else ""))
            session.write_library(library(size, shuffled), data_home=home)
            env = dict(session.env)
            env["XDG_DATA_HOME"] = home
            times, peaks = measure(session, watch, [session.quillet], env, args.runs)
            report("quillet, %d snippets%s" % (size, ", random order" if shuffled else ""), times, peaks)
    finally:
        if watch:
            watch.stop()
        session.stop()


if __name__ == "__main__":
    main()
