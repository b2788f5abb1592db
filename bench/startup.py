#!/usr/bin/env python3
"""Start-up time and peak memory of quillet, beside an empty Qt window as the floor.

Runs in a private Xvfb with openbox (the e2e harness's session). Time is measured from just before
the process is started to the moment the window manager makes the program's window the active
window, which is when it is shown and takes keys; the active-window changes are watched with
`xprop -spy`, so no polling interval enters the figure. After each run Escape is sent and the
program must end, which shows the window did take keys. At that moment the CPU time the process
has used so far (its CPU-time clock, all threads) is read too: on a machine shared with other work it
is the steadier figure. Its peak memory (VmHWM) is read 150 ms later, once the window has readied
itself for the first key in the idle time after it shows.

The candidates (the floor; the same window with one empty text field where the search box is, which
shows what the font set-up that any text needs costs; and each quillet build on each library) are
launched in turn, round after round, in a new random order each round, so that a disturbance of the
machine falls on all of them alike. Each is reported with its median and with its ratio to the
floor's median of the same run.

    python3 bench/startup.py --quillet build/src/quillet --floor build/bench/quillet_startup_floor \\
        --library-writer build/bench/quillet_bench_library

--quillet may be given more than once, as LABEL=PATH, to compare builds in one run.

With --keystroke-probe build/bench/quillet_keystroke_probe it then types into the quick search
window on the largest library: the probe (Quillet's window and store, bench/keystrokes/) times each
typed character from the arrival of its key event to the repainted result list, counts the list's
paints, and times Enter on a hit until the copy or the parameter dialog. Each run types the start of a
name of the library one key at a time, then Down and Enter.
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


def cpu_ms(pid):
    """CPU time the process has used so far, threads that have ended included: its CPU-time clock,
    which Linux numbers as ~pid << 3 | 2 (what clock_getcpuclockid gives)."""
    return time.clock_gettime(((~pid) << 3) | 2) * 1000.0


class Candidate:
    def __init__(self, label, command, env, file_bytes=0):
        self.label = label
        self.command = command
        self.env = env
        self.file_bytes = file_bytes
        self.times, self.cpu, self.peaks = [], [], []

    def measure_once(self, session, watch):
        watch.drain()
        start = time.monotonic()
        process = subprocess.Popen(self.command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shown = watch.wait_for_pid(session, process.pid)
        self.times.append((shown - start) * 1000.0)
        self.cpu.append(cpu_ms(process.pid))
        # Peak memory once the window has also readied itself for the first key, which it does in
        # the idle time right after it shows.
        time.sleep(0.15)
        self.peaks.append(peak_memory_kib(process.pid))
        session.key("Escape")
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise quillet_e2e.Failure("%s did not take Escape" % self.label)


def report(candidates, floor):
    floor_time = statistics.median(floor.times)
    floor_cpu = statistics.median(floor.cpu)
    floor_peak = statistics.median(floor.peaks) / 1024.0
    print("%-40s %9s %6s %15s %9s %6s %9s %13s" % ("", "active ms", "ratio", "min-max", "CPU ms", "ratio",
                                                "peak MiB", "above floor"))
    for c in candidates:
        peak = statistics.median(c.peaks) / 1024.0
        above = peak - floor_peak
        extra = ""
        if c.file_bytes:
            extra = " = %.2f x file" % (above * 1024 * 1024 / c.file_bytes)
        print("%-40s %9.1f %5.2fx %7.1f-%7.1f %9.1f %5.2fx %9.1f %9.1f MiB%s" % (
            c.label, statistics.median(c.times), statistics.median(c.times) / floor_time, min(c.times),
            max(c.times), statistics.median(c.cpu), statistics.median(c.cpu) / floor_cpu, peak, above, extra))


def measure_keystrokes(session, watch, probe, env, library_path, runs):
    lines = open(library_path, "rb").read().decode("utf-8").split("\r\n")
    size = len(lines) // 2
    # xdotool types ASCII reliably at this speed.
    names = [line for line in lines[0::2] if line and line.isascii()]
    pick = random.Random(2)
    first, later, enter_copy, enter_dialog, paints = [], [], [], [], []
    for _ in range(runs):
        watch.drain()
        process = subprocess.Popen([probe], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        watch.wait_for_pid(session, process.pid)
        time.sleep(0.3)
        query = pick.choice(names)[:6]
        session.run(["xdotool", "type", "--delay", "150", "--", query], check_result=True)
        time.sleep(0.2)
        session.run(["xdotool", "key", "--delay", "150", "Down", "Return"], check_result=True)
        try:
            output = process.communicate(timeout=10)[0]
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise quillet_e2e.Failure("the keystroke probe did not end after Enter")
        keys = [line.split() for line in output.splitlines()]
        typed = [float(k[1]) for k in keys if k[0] == "key"]
        paints += [int(k[2]) for k in keys if k[0] == "key"]
        if typed:
            first.append(typed[0])
            later += typed[1:]
        for k in keys:
            if k[0] == "enter":
                (enter_copy if k[2] == "copy" else enter_dialog).append(float(k[1]))

    def line(label, values):
        if values:
            print("%-44s median %6.2f ms  min %6.2f  max %6.2f  (%d)" % (
                label, statistics.median(values), min(values), max(values), len(values)))

    print("keystrokes at %d snippets, %d runs:" % (size, runs))
    line("  first keystroke to repainted list", first)
    line("  later keystrokes to repainted list", later)
    line("  Enter on a hit to the copy", enter_copy)
    line("  Enter on a hit to the parameter dialog", enter_dialog)
    if paints:
        print("  paints of the result list per keystroke: %d to %d" % (min(paints), max(paints)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quillet", required=True, action="append", help="PATH or LABEL=PATH; repeatable")
    parser.add_argument("--floor", required=True)
    parser.add_argument("--library-writer", required=True, help="build/bench/quillet_bench_library")
    parser.add_argument("--runs", type=int, default=15, help="rounds; each launches every candidate once")
    parser.add_argument("--sizes", default="0,10000,100000")
    parser.add_argument("--shuffled-sizes", default="100000",
                        help="sizes measured once more with the library in random order")
    parser.add_argument("--keystroke-probe", help="build/bench/quillet_keystroke_probe")
    parser.add_argument("--keystroke-runs", type=int, default=15)
    args = parser.parse_args()

    # A Quillet already running would take the measured launches for second copies.
    quillet_e2e.enter_own_network_namespace()
    if quillet_e2e.instance_name_held():
        sys.exit("a running Quillet holds the single-instance name; close it first")

    builds = []
    for entry in args.quillet:
        label, _, path = entry.rpartition("=")
        builds.append((label or "quillet", os.path.abspath(path)))

    session = quillet_e2e.X11Session(builds[0][1], slow=False)
    watch = None
    try:
        session.start()
        watch = ActiveWindowWatch(session)
        floor = Candidate("empty Qt window (floor)", [os.path.abspath(args.floor)], session.env)
        # Not a floor: what drawing any text costs a window that shows nothing else.
        text_field = Candidate("empty window with a text field",
                               [os.path.abspath(args.floor), "--text-field"], session.env)
        candidates = [floor, text_field]
        libraries = [(int(s), False) for s in args.sizes.split(",") if s]
        libraries += [(int(s), True) for s in args.shuffled_sizes.split(",") if s]
        largest = None
        for size, shuffled in libraries:
            home = session.data_home("lib%d%s" % (size, "-shuffled" if shuffled else ""))
            path = os.path.join(home, "Quillet", "snippets.txt")
            if size:
                subprocess.run([os.path.abspath(args.library_writer), str(size), path] +
                               (["--shuffled"] if shuffled else []), check=True)
            else:
                open(path, "wb").close()
            env = dict(session.env)
            env["XDG_DATA_HOME"] = home
            if not shuffled and (largest is None or size > largest[0]):
                largest = (size, env, path)
            for label, binary in builds:
                candidates.append(Candidate("%s, %d snippets%s" % (label, size, ", random order" if shuffled else ""),
                                            [binary], env, os.path.getsize(path)))

        order = random.Random(1)
        for _ in range(args.runs):
            for candidate in order.sample(candidates, len(candidates)):
                candidate.measure_once(session, watch)
        print("%d cores (nproc), %d rounds, candidates interleaved in random order; load average %.1f" % (
            len(os.sched_getaffinity(0)), args.runs, os.getloadavg()[0]))
        report(candidates, floor)
        if args.keystroke_probe and largest:
            measure_keystrokes(session, watch, os.path.abspath(args.keystroke_probe), largest[1], largest[2],
                               args.keystroke_runs)
    finally:
        if watch:
            watch.stop()
        session.stop()


if __name__ == "__main__":
    main()
