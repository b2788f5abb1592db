#!/usr/bin/env python3
"""End-to-end tests of the built quillet program in a real X server.

Each run starts its own Xvfb and openbox on a free display, gives quillet a fresh temporary data
folder, drives it with xdotool, reads the clipboard with xclip, and tears everything down again.
Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing or the user's single-instance name is
held by a copy outside the test).

Where the kernel allows it, the run moves into a network namespace of its own: Quillet's
single-instance socket lives in the abstract namespace, which is per network namespace, so a
Quillet the developer is running cannot meet the one under test.
"""

import argparse
import glob
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77
APP_ID = "Global\\37993432-8221-4DA8-B57F-3B9EA3254EBF"
# The main window's title; main() puts the built program's version in.
MAIN_TITLE = "Quillet (v?)"
TOOLS = ["Xvfb", "openbox", "xdotool", "xclip", "xprop", "xmessage", "xwininfo"]
NETNS_MARK = "QUILLET_E2E_OWN_NETNS"


class Failure(Exception):
    pass


class Skipped(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, timeout, what, interval=0.02):
    """Polls predicate until it returns something true; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def crlf(*lines):
    return "\r\n".join(lines)


def snippet_file(pairs):
    """The data file for (name, code) pairs: name line, code line with `~~~ for line breaks, CR LF."""
    out = []
    for name, code in pairs:
        out.append(name)
        out.append(code.replace("\r\n", "`~~~"))
    return ("\r\n".join(out) + "\r\n").encode("utf-8")


class Session:
    """One X server with a window manager, and the quillet processes started on it."""

    def __init__(self, quillet, slow):
        self.quillet = quillet
        self.slow = slow  # sanitizer builds start and react several times slower
        self.tmp = tempfile.mkdtemp(prefix="quillet-e2e-")
        self.processes = []
        self.xvfb = None
        self.display = None
        self.env = None

    # -- X server and window manager

    def start(self):
        # Parallel servers can race for the same free display number; the loser simply tries again.
        for attempt in range(3):
            try:
                self.start_server()
                break
            except Failure:
                if attempt == 2:
                    raise
        self.start_session()

    def start_server(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.tmp, "xvfb.log"), "wb"))
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    self.xvfb.wait()
                    raise Failure("Xvfb did not start: " + self.log("xvfb.log"))
                number += chunk
        self.display = ":" + number.decode().strip()

    def start_session(self):
        env = dict(os.environ)
        for variable in ["WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"]:
            env.pop(variable, None)
        env["DISPLAY"] = self.display
        env["QT_QPA_PLATFORM"] = "xcb"
        for name in ["home", "config", "runtime", "cache"]:
            os.makedirs(os.path.join(self.tmp, name), mode=0o700)
        env["HOME"] = os.path.join(self.tmp, "home")
        env["XDG_CONFIG_HOME"] = os.path.join(self.tmp, "config")
        env["XDG_RUNTIME_DIR"] = os.path.join(self.tmp, "runtime")
        env["XDG_CACHE_HOME"] = os.path.join(self.tmp, "cache")
        env["XDG_DATA_HOME"] = self.data_home("data")
        # No session bus: connecting fails at once instead of trying to start one.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.tmp, "no-session-bus")
        self.env = env

        self.spawn(["openbox", "--sm-disable"], log="openbox.log")
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                 10, "openbox to manage the screen")
        self.wait_until_windows_are_managed()

    def wait_until_windows_are_managed(self):
        """Openbox announces itself before its start-up is over, and a window mapped in that moment
        can stay unmanaged and unmapped for good. So a probe window has to come up managed and
        active first; one that does not is replaced by another."""
        for attempt in range(10):
            probe = self.spawn(["xmessage", "-title", "quillet-e2e-probe", "probe"], log="probe.log")
            try:
                self.wait_active("quillet-e2e-probe", seconds=3)
                probe.kill()
                probe.wait()
                wait_for(lambda: not self.windows("quillet-e2e-probe"), 10, "the probe window to go")
                return
            except Failure:
                probe.kill()
                probe.wait()
        raise Failure("openbox never managed a window")

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            process.wait()
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def spawn(self, command, log, env=None):
        process = subprocess.Popen(command, env=env or self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(self.tmp, log), "wb"))
        self.processes.append(process)
        return process

    def x(self, command, input_bytes=None, check_result=False):
        """Runs an X client tool and returns its standard output as text ('' on failure)."""
        result = subprocess.run(command, env=self.env, input=input_bytes, capture_output=True, timeout=30)
        if check_result and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(command), result.stderr.decode(errors="replace")))
        return result.stdout.decode(errors="replace") if result.returncode == 0 else ""

    # -- quillet

    def data_home(self, name):
        path = os.path.join(self.tmp, name)
        os.makedirs(os.path.join(path, "Quillet"), exist_ok=True)
        return path

    def write_library(self, content, data_home=None):
        path = os.path.join(data_home or self.env["XDG_DATA_HOME"], "Quillet", "snippets.txt")
        with open(path, "wb") as f:
            f.write(content)
        return path

    def launch(self, data_home=None, log="quillet.log"):
        env = dict(self.env)
        if data_home:
            env["XDG_DATA_HOME"] = data_home
        return self.spawn([self.quillet], log=log, env=env)

    def log(self, name="quillet.log"):
        try:
            with open(os.path.join(self.tmp, name), "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def timeout(self, seconds):
        return seconds * (4 if self.slow else 1)

    def wait_exit(self, process, seconds, what):
        try:
            return process.wait(timeout=self.timeout(seconds))
        except subprocess.TimeoutExpired:
            raise Failure("timed out waiting for " + what)

    # -- windows and keys

    def windows(self, title=None, pid=None):
        command = ["xdotool", "search", "--onlyvisible"]
        if pid is not None:
            command += ["--pid", str(pid)]
        if title is not None:
            command += ["--name", "^" + title.replace("(", "\\(").replace(")", "\\)").replace(".", "\\.").replace("?", "\\?") + "$"]
        elif pid is None:
            command += ["--name", "."]
        return [int(w) for w in self.x(command).split()]

    def active_window(self):
        out = self.x(["xdotool", "getactivewindow"]).strip()
        return int(out) if out else None

    def wait_active(self, title, seconds=10):
        def found():
            active = self.active_window()
            return active if active in self.windows(title) else None
        try:
            return wait_for(found, self.timeout(seconds), "an active window titled " + repr(title))
        except Failure as failure:
            raise Failure("%s; windows shown: %s" % (failure, self.describe_windows()))

    def describe_windows(self):
        active = self.active_window()
        shown = []
        for window in self.windows():
            name = self.x(["xdotool", "getwindowname", str(window)]).strip()
            shown.append("%s%r" % ("*" if window == active else "", name))
        return ", ".join(shown) or "none"

    def window_state(self, window):
        return self.x(["xprop", "-id", str(window), "WM_STATE", "_NET_WM_STATE"])

    def type(self, text):
        # Non-ASCII characters are dropped at short key delays.
        delay = "80" if any(ord(c) > 127 for c in text) else "40"
        self.x(["xdotool", "type", "--delay", delay, "--", text], check_result=True)

    def key(self, *keys):
        self.x(["xdotool", "key", "--delay", "40", "--"] + list(keys), check_result=True)

    def clipboard(self):
        """The clipboard's text as bytes, or None when nobody serves one."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"], env=self.env,
                                capture_output=True, timeout=30)
        return result.stdout if result.returncode == 0 else None

    def set_clipboard(self, text):
        # xclip stays in the background serving the text until it loses the clipboard or the
        # server goes away.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], env=self.env, input=text.encode("utf-8"),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=True)
        wait_for(lambda: self.clipboard() == text.encode("utf-8"), 10, "xclip to own the clipboard")


# ---------------------------------------------------------------- the library used by the scenarios

PLAIN_CODE = crlf('printf("%s\\n", path);', "    C:\\Users\\{{not\\}} escaped \\\\ kept", "done")
TEMPLATE_CODE = crlf("Hello {{name}},", "this is {{me}}. Bye, {{ Name }}!")
LIBRARY = snippet_file([
    ("c-print-path", PLAIN_CODE),
    ("greet-template", TEMPLATE_CODE),
    ("git-log-graph", "git log --oneline --graph --decorate"),
    ("sql-count", "SELECT COUNT(*) FROM {{table}};"),
])


def process_state(pid):
    """What a running process is doing, for a failure message."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().split(")")[-1].split()[0]
        with open("/proc/%d/wchan" % pid) as f:
            wchan = f.read().strip()
        return "state %s, waiting in %s" % (state, wchan or "-")
    except OSError:
        return "state unknown"


def start_main_window(s, data_home=None):
    process = s.launch(data_home)
    try:
        window = s.wait_active(MAIN_TITLE)
    except Failure as failure:
        state = "ended with %s" % process.returncode
        if process.poll() is None:
            state = "still running, %s" % process_state(process.pid)
        raise Failure("%s (quillet %s)" % (failure, state))
    return process, window


def finish_hand_off(s, process):
    """Takes the clipboard over, as another program would, and expects quillet to end cleanly."""
    s.set_clipboard("taken over")
    code = s.wait_exit(process, 10, "quillet to end once the clipboard was taken over")
    check(code == 0, "quillet ended with %s after the hand-off; log:\n%s" % (code, s.log()))


def expect_copied(s, process, expected, replacing=None):
    """Expects exactly `expected` (bytes) on the clipboard, in place of `replacing`, then hands it off."""
    got = wait_for(lambda: s.clipboard() if s.clipboard() != replacing else None, s.timeout(10),
                   "the clipboard")
    check(got == expected, "clipboard holds %r, expected %r" % (got, expected))
    finish_hand_off(s, process)


def open_greet_dialog(s):
    """Starts quillet on LIBRARY and invokes greet-template; returns the process and the dialog."""
    s.write_library(LIBRARY)
    process, _ = start_main_window(s)
    s.type("greet")
    s.key("Return")
    return process, s.wait_active("Invoke Snippet - greet-template")


def expect_ended_leaving_clipboard(s, process, expected):
    code = s.wait_exit(process, 10, "quillet to end")
    check(code == 0, "exit code %s; log:\n%s" % (code, s.log()))
    check(s.clipboard() == expected, "the clipboard changed to %r" % s.clipboard())


# ---------------------------------------------------------------- scenarios

def scenario_copy_plain(s):
    s.write_library(LIBRARY)
    process, _ = start_main_window(s)
    s.type("print-pa")
    s.key("Return")
    wait_for(lambda: not s.windows(pid=process.pid), s.timeout(10), "the window to close")
    expect_copied(s, process, PLAIN_CODE.encode("utf-8"))


def scenario_copy_rendered(s):
    process, _ = open_greet_dialog(s)
    s.type("Zoë")
    s.key("Tab")
    s.type("Bob")
    s.key("Return")
    wait_for(lambda: not s.windows(pid=process.pid), s.timeout(10), "the windows to close")
    expect_copied(s, process, crlf("Hello Zoë,", "this is Bob. Bye, Zoë!").encode("utf-8"))


def scenario_escape_search(s):
    s.write_library(LIBRARY)
    s.set_clipboard("before")
    process, _ = start_main_window(s)
    s.type("git")
    s.key("Escape")
    expect_ended_leaving_clipboard(s, process, b"before")


def scenario_cancel_invoke(s):
    s.write_library(LIBRARY)
    s.set_clipboard("before")
    process, _ = start_main_window(s)
    s.type("sql")
    s.key("Return")
    s.wait_active("Invoke Snippet - sql-count")
    s.type("users")
    s.key("Escape")
    expect_ended_leaving_clipboard(s, process, b"before")


def scenario_tab_box_returns_to_first(s):
    process, dialog = open_greet_dialog(s)
    s.type("Ann")
    s.key("Tab")
    s.type("Bob")
    s.key("ctrl+i")  # a typed tab character
    box = s.wait_active("Quillet")
    s.key("Return")
    wait_for(lambda: box not in s.windows("Quillet"), s.timeout(10), "the TAB box to close")
    wait_for(lambda: s.active_window() == dialog, s.timeout(10), "the dialog to be active again")
    # Active again, the dialog is back on the first parameter with its value selected: typing
    # replaces it, and the second keeps what was typed before the box.
    s.type("Cy")
    s.key("Return")
    expect_copied(s, process, crlf("Hello Cy,", "this is Bob. Bye, Cy!").encode("utf-8"))


def scenario_switch_away_and_back(s):
    process, dialog = open_greet_dialog(s)
    s.type("Ann")
    s.key("Tab")
    s.type("Bo")
    # Another program takes the focus, as when the user goes to copy a value, and gives it back.
    other = s.spawn(["xmessage", "-title", "quillet-e2e-elsewhere", "elsewhere"], log="elsewhere.log")
    s.wait_active("quillet-e2e-elsewhere")
    s.x(["xdotool", "windowactivate", "--sync", str(dialog)], check_result=True)
    wait_for(lambda: s.active_window() == dialog, s.timeout(10), "the dialog to be active again")
    # Still on the second parameter, the caret after what was typed there.
    s.type("b")
    s.key("Return")
    other.kill()
    other.wait()
    expect_copied(s, process, crlf("Hello Ann,", "this is Bob. Bye, Ann!").encode("utf-8"))


HELP_TEXT = "".join(line + "\r\n" for line in [
    "---- Search Help ---- ",
    "\tPress the \"/\" key anywhere on this form to enter the search box.",
    "",
    "\tPress UP and DOWN arrows to navigate the snippet names in the search results list.",
    "",
    "\tPress ENTER on the highlighted snippet to invoke it if it's parameterized or to copy it to the clipboard.",
    "",
    "\tPrefix your search with these special characters to change the search behavior:",
    "\t" + " " * 8 + "TEXT  - CONTAINS search",
    "\t" + " " * 8 + "#TEXT - CAMEL HUMPS search",
    "\t" + " " * 16 + "Supports partial and out-of-order matching. Splits by \"-\", \"_\", \" \".",
    "\t" + " " * 16 + "Example: \"#for para\" will match on snippet \"cs-foreach-loop-parallel\".",
    "\t" + " " * 8 + "=TEXT - EXACT search.",
    "\t" + " " * 8 + ">TEXT - STARTS WITH search",
    "\t" + " " * 8 + "<TEXT - ENDS WITH search",
    "\t" + " " * 8 + "|TEXT - ESCAPED search",
    "\t" + " " * 16 + "Use this if your actual search text starts with \">\" or \"<\" or \"=\".",
    "\t" + " " * 16 + "The \"|\" prefix is ignored, taking the place of the control prefix so other characters are "
    "treated as text.",
    "\t" + " " * 8 + "?TEXT - FUZZY search",
    "\t" + " " * 16,
])


def scenario_help_box(s):
    s.write_library(LIBRARY)
    process, window = start_main_window(s)
    s.type("g")  # git-log-graph and greet-template
    s.key("Down")
    s.key("F1")
    box = s.wait_active("Quillet")
    s.key("ctrl+c")
    got = wait_for(s.clipboard, s.timeout(10), "the help text on the clipboard").decode("utf-8", "replace")
    check(("\n" + HELP_TEXT + "\n") in got, "the help box said %r" % got)
    s.set_clipboard("taken over")
    s.key("Return")
    wait_for(lambda: box not in s.windows("Quillet"), s.timeout(10), "the help box to close")
    wait_for(lambda: s.active_window() == window, s.timeout(10), "the search window to be active again")
    # The hit selected before the box is still selected: Enter copies it.
    s.key("Return")
    wait_for(lambda: not s.windows(pid=process.pid), s.timeout(10), "the window to close")
    expect_copied(s, process, b"git log --oneline --graph --decorate", replacing=b"taken over")


def scenario_second_launch(s):
    s.write_library(LIBRARY)
    first, window = start_main_window(s)
    s.x(["xdotool", "windowminimize", str(window)], check_result=True)
    wait_for(lambda: "Iconic" in s.window_state(window), s.timeout(10), "the window to be minimised")

    # The second copy gets a data folder with a corrupt file: had it loaded it, an error box would
    # show, and the file would be read.
    other = s.data_home("other")
    s.write_library(b"only one line\r\n", data_home=other)
    second = s.launch(data_home=other, log="second.log")
    code = s.wait_exit(second, 10, "the second launch to end")
    check(code == 0, "the second launch ended with %s; log:\n%s" % (code, s.log("second.log")))

    wait_for(lambda: "Normal" in s.window_state(window), s.timeout(10), "the first window to be restored")
    wait_for(lambda: s.active_window() == window, s.timeout(10), "the first window to be active")
    check(s.windows(pid=second.pid) == [], "the second launch left a window")
    check(s.windows(MAIN_TITLE) == [window], "windows titled Quillet: %r" % s.windows(MAIN_TITLE))
    check(s.windows("Quillet") == [], "a message box appeared")
    check(first.poll() is None, "the first copy ended")
    s.key("Escape")
    check(s.wait_exit(first, 10, "the first copy to end") == 0, "the first copy failed")


def scenario_killed_copy(s):
    s.write_library(LIBRARY)
    first, _ = start_main_window(s)
    first.send_signal(signal.SIGKILL)
    first.wait()
    second, _ = start_main_window(s)
    s.key("Escape")
    check(s.wait_exit(second, 10, "the new copy to end") == 0, "the new copy failed")


def scenario_corrupt_file(s):
    content = snippet_file([("a", "1")]) + b"dangling name\r\n"
    path = s.write_library(content)
    process = s.launch()
    box = s.wait_active("Quillet")
    check(s.windows(MAIN_TITLE) == [], "the main window showed before the message")
    s.key("ctrl+c")  # a message box copies its text
    got = wait_for(s.clipboard, s.timeout(10), "the message text on the clipboard").decode("utf-8", "replace")
    check("\nError loading data - File is corrupt - invalid line count.\n" in got, "the message box said %r" % got)
    s.set_clipboard("taken over")  # or quillet would stay to serve the copied message at the end
    s.key("Return")
    wait_for(lambda: box not in s.windows("Quillet"), s.timeout(10), "the message box to close")
    s.wait_active(MAIN_TITLE)
    s.type("a")
    s.key("Escape")
    check(s.wait_exit(process, 10, "quillet to end") == 0, "quillet failed; log:\n" + s.log())
    with open(path, "rb") as f:
        check(f.read() == content, "the data file changed")


def scenario_second_launch_during_error_box(s):
    content = snippet_file([("a", "1")]) + b"dangling name\r\n"
    s.write_library(content)
    first = s.launch()
    box = s.wait_active("Quillet")
    second = s.launch(log="second.log")
    code = s.wait_exit(second, 10, "the second launch to end")
    check(code == 0, "the second launch ended with %s; log:\n%s" % (code, s.log("second.log")))
    # The request waits for the main window: meanwhile the box stays the one window, and active.
    deadline = time.monotonic() + s.timeout(1.5)
    while time.monotonic() < deadline:
        shown = s.windows(pid=first.pid)
        check(shown == [box] and s.active_window() == box,
              "while the error box was open the first copy showed %s, active: %r" % (
                  [s.x(["xdotool", "getwindowname", str(w)]).strip() for w in shown],
                  s.x(["xdotool", "getwindowname", str(s.active_window())]).strip()))
        time.sleep(0.05)
    s.key("ctrl+c")
    got = wait_for(s.clipboard, s.timeout(10), "the message text on the clipboard").decode("utf-8", "replace")
    check("\nError loading data - File is corrupt - invalid line count.\n" in got, "the message box said %r" % got)
    s.set_clipboard("taken over")
    s.key("Return")
    wait_for(lambda: box not in s.windows("Quillet"), s.timeout(10), "the message box to close")
    s.wait_active(MAIN_TITLE)
    s.key("Escape")
    check(s.wait_exit(first, 10, "the first copy to end") == 0, "the first copy failed; log:\n" + s.log())


def scenario_pipe_as_library(s):
    # A named pipe in place of the data file would have start-up wait for a writer for ever, holding
    # the single-instance name, so that every later launch ended silently.
    path = os.path.join(s.env["XDG_DATA_HOME"], "Quillet", "snippets.txt")
    os.mkfifo(path)
    process = s.launch()
    box = s.wait_active("Quillet")
    s.key("ctrl+c")
    got = wait_for(s.clipboard, s.timeout(10), "the message text on the clipboard").decode("utf-8", "replace")
    expected = "\nError loading data - Cannot open file (%s) - it is a named pipe, not a regular file\n" % path
    check(expected in got, "the message box said %r" % got)
    s.set_clipboard("taken over")
    s.key("Return")
    wait_for(lambda: box not in s.windows("Quillet"), s.timeout(10), "the message box to close")
    s.wait_active(MAIN_TITLE)
    s.key("Escape")
    check(s.wait_exit(process, 10, "quillet to end") == 0, "quillet failed; log:\n" + s.log())
    check(not instance_name_held(), "the single-instance name is still held")
    check(stat.S_ISFIFO(os.lstat(path).st_mode), "the pipe was replaced")


def scenario_clipboard_hand_off(s):
    s.write_library(LIBRARY)
    process, _ = start_main_window(s)
    s.type("git-log")
    s.key("Return")
    wait_for(lambda: not s.windows(pid=process.pid), s.timeout(10), "the window to close")
    expected = b"git log --oneline --graph --decorate"
    # The text outlives the window: quillet serves it, windowless, for as long as nobody else
    # takes the clipboard.
    for _ in range(3):
        check(s.clipboard() == expected, "clipboard holds %r" % s.clipboard())
        check(process.poll() is None, "quillet ended while still owning the clipboard")
        time.sleep(0.2)
    check(s.windows(pid=process.pid) == [], "quillet shows a window while serving the clipboard")

    # It no longer holds the single-instance name: a new launch opens its own window.
    second, _ = start_main_window(s)
    s.key("Escape")
    check(s.wait_exit(second, 10, "the new copy to end") == 0, "the new copy failed")
    check(process.poll() is None, "the first copy ended early")

    finish_hand_off(s, process)
    check(s.clipboard() == b"taken over", "the clipboard is not the new owner's")


# ---------------------------------------------------------------- the snippet manager

MANAGER_TITLE = "Snippet Manager"


def open_manager(s, library=LIBRARY):
    """Starts quillet on `library` and opens the manager with Alt+Enter."""
    s.write_library(library)
    process, main_window = start_main_window(s)
    s.key("alt+Return")
    return process, main_window, s.wait_active(MANAGER_TITLE)


def wait_active_besides(s, title, other):
    """The active window titled `title` that is not `other` (a box over a dialog of the same title)."""
    def found():
        active = s.active_window()
        return active if active != other and active in s.windows(title) else None
    return wait_for(found, s.timeout(10), "a second window titled " + repr(title))


def library_on_disk(s):
    with open(os.path.join(s.env["XDG_DATA_HOME"], "Quillet", "snippets.txt"), "rb") as f:
        return f.read()


def expect_library_on_disk(s, expected):
    """The manager's window is active again as soon as a dialog over it closes, before the command
    that follows has saved: the file is waited for, not read once."""
    try:
        wait_for(lambda: library_on_disk(s) == expected, s.timeout(10), "the data file to be saved")
    except Failure:
        raise Failure("the data file holds %r" % library_on_disk(s))


def client_height(s, window):
    out = s.x(["xwininfo", "-id", str(window)])
    for line in out.splitlines():
        if line.strip().startswith("Height:"):
            return int(line.split(":")[1])
    raise Failure("no height for window %s" % window)


def scenario_manager_new_and_copy(s):
    process, main_window, manager = open_manager(s)
    s.key("alt+n")
    s.wait_active("New Snippet")
    s.type("py-loop")
    s.key("Return")
    s.wait_active("Edit Snippet")
    s.type("for item in items:")
    s.key("Return", "Tab")
    s.type("print(item)")
    s.key("alt+o")
    wait_for(lambda: s.active_window() == manager, s.timeout(10), "the manager to be active again")
    expected = snippet_file([("c-print-path", PLAIN_CODE), ("git-log-graph", "git log --oneline --graph --decorate"),
                             ("greet-template", TEMPLATE_CODE), ("py-loop", crlf("for item in items:", "\tprint(item)")),
                             ("sql-count", "SELECT COUNT(*) FROM {{table}};")])
    expect_library_on_disk(s, expected)
    s.key("Escape")
    wait_for(lambda: s.active_window() == main_window, s.timeout(10), "the search window to be active again")
    s.type("py-loop")
    s.key("Return")
    expect_copied(s, process, crlf("for item in items:", "\tprint(item)").encode("utf-8"))


def scenario_manager_rename_and_delete(s):
    process, main_window, manager = open_manager(s)
    s.type("=git-log-graph")
    s.key("alt+r")
    s.wait_active("Rename snippet: git-log-graph")
    s.key("ctrl+a")
    s.type("git-history")
    s.key("Return")
    wait_for(lambda: s.active_window() == manager, s.timeout(10), "the manager to be active again")
    s.key("slash")
    s.type("=sql-count")
    s.key("alt+d")
    s.wait_active("Delete Snippet")
    s.key("Return")  # Yes
    wait_for(lambda: s.active_window() == manager, s.timeout(10), "the manager to be active again")
    expected = snippet_file([("c-print-path", PLAIN_CODE), ("git-history", "git log --oneline --graph --decorate"),
                             ("greet-template", TEMPLATE_CODE)])
    expect_library_on_disk(s, expected)
    s.key("Escape")
    wait_for(lambda: s.active_window() == main_window, s.timeout(10), "the search window to be active again")
    # The window grows by one row per hit: the old names find nothing, the new one is there.
    empty = client_height(s, main_window)
    s.type("=git-log-graph")
    time.sleep(0.3)
    check(client_height(s, main_window) == empty, "the old name still finds a snippet")
    s.key("ctrl+Return")
    s.type("=sql-count")
    time.sleep(0.3)
    check(client_height(s, main_window) == empty, "the deleted snippet is still found")
    s.key("ctrl+Return")
    s.type("=git-history")
    wait_for(lambda: client_height(s, main_window) == empty + 15, s.timeout(10), "the renamed snippet as a hit")
    s.key("Return")
    expect_copied(s, process, b"git log --oneline --graph --decorate")


def scenario_manager_consolidate(s):
    same = crlf("SELECT *", "FROM t;")
    library = snippet_file([("select-all", same), ("select-star", same), ("sql-count", "SELECT COUNT(*) FROM t;")])
    process, main_window, manager = open_manager(s, library)
    s.key("alt+c")
    pair = s.wait_active("Consolidate Duplicate Snippets")
    s.key("alt+2")  # keep the left one, select-all
    s.key("Return")
    confirmation = wait_active_besides(s, "Consolidate Duplicate Snippets", pair)
    s.key("Return")  # Yes
    report = wait_active_besides(s, "Quillet", main_window)
    s.key("Return")
    wait_for(lambda: report not in s.windows("Quillet"), s.timeout(10), "the report to close")
    wait_for(lambda: s.active_window() == manager, s.timeout(10), "the manager to be active again")
    expected = snippet_file([("select-all", same), ("sql-count", "SELECT COUNT(*) FROM t;")])
    expect_library_on_disk(s, expected)
    check(confirmation not in s.windows(), "the confirmation is still shown")
    s.key("Escape")
    wait_for(lambda: s.active_window() == main_window, s.timeout(10), "the search window to be active again")
    s.key("Escape")
    code = s.wait_exit(process, 10, "quillet to end")
    check(code == 0, "exit code %s; log:\n%s" % (code, s.log()))


def scenario_about_repository_and_export(s):
    """About: a git working tree registered through the real folder picker; Export into it."""
    repo = os.path.join(s.tmp, "shared snippets")
    os.makedirs(repo)
    git = ["git", "-c", "init.defaultBranch=main", "-c", "core.fsmonitor=false"]
    subprocess.run(git + ["init", "-q", repo], check=True, env=s.env)
    process, main_window, manager = open_manager(s)
    s.key("alt+a")
    about = s.wait_active("About")
    # The first path has the focus; the three paths, the eight launchers and the list come before Add.
    s.key(*["Tab"] * 12)
    s.key("space")
    s.wait_active("Add Git Repo")
    s.type("shared")
    s.key("Return")
    s.wait_active("Select your Git Directory")
    s.type(repo)
    s.key("Return")
    wait_for(lambda: s.active_window() == about, s.timeout(10), "About to be active again")
    settings = os.path.join(s.env["XDG_DATA_HOME"], "Quillet", "UserSettings.ini")
    wait_for(lambda: os.path.exists(settings), s.timeout(10), "the settings file")
    with open(settings, "rb") as f:
        saved = f.read()
    check(saved == b"[GitRepos]\nrepo1=shared|" + repo.encode() + b"\n", "the settings hold %r" % saved)
    s.key("Escape")
    wait_for(lambda: s.active_window() == manager, s.timeout(10), "the manager to be active again")

    s.key("alt+x")
    s.wait_active("Select Snippet File for Export")
    s.type("s")  # the repository list has the focus: its entry starts with "s"
    # Copy Path comes after Browse Repo..., Use Repo Path and the first row's three terminals.
    s.key(*["Tab"] * 6)
    s.key("space")
    wait_for(lambda: s.clipboard() == repo.encode(), s.timeout(10), "the folder on the clipboard")
    # The file name box comes after the rest of the launchers.
    s.key(*["Tab"] * 6)
    s.type(os.path.join(repo, "team.txt") + " ")
    s.key("Return")
    report = wait_active_besides(s, "Quillet", main_window)
    s.key("Return")
    wait_for(lambda: report not in s.windows("Quillet"), s.timeout(10), "the report to close")
    expected = snippet_file([("c-print-path", PLAIN_CODE), ("git-log-graph", "git log --oneline --graph --decorate"),
                             ("greet-template", TEMPLATE_CODE), ("sql-count", "SELECT COUNT(*) FROM {{table}};")])
    with open(os.path.join(repo, "team.txt"), "rb") as f:
        exported = f.read()
    check(exported == expected, "the export holds %r" % exported)
    status = subprocess.run(git + ["status", "--porcelain"], cwd=repo, env=s.env, capture_output=True, check=True)
    check(status.stdout == b"?? team.txt\n", "git status says %r" % status.stdout)
    wait_for(lambda: s.active_window() == manager, s.timeout(10), "the manager to be active again")
    s.key("Escape")
    wait_for(lambda: s.active_window() == main_window, s.timeout(10), "the search window to be active again")
    # The copied folder is still this process's to serve: it ends once another program takes over.
    s.key("Escape")
    finish_hand_off(s, process)


def write_import_file(s, pairs):
    path = os.path.join(s.tmp, "colleague.txt")
    with open(path, "wb") as f:
        f.write(snippet_file(pairs))
    return path


def start_import(s, manager, path):
    """Import from the manager: the chooser (nothing selected, so Tab goes straight to the file box),
    then the preview, confirmed."""
    s.key("alt+i")
    s.wait_active("Select Snippet File for Import")
    s.key("Tab")
    s.type(path)
    s.key("Return")
    s.wait_active("Import Preview")
    s.key("Return")


def scenario_manager_import_rename(s):
    """A colleague's file with one new snippet and one that conflicts; theirs is kept under a new name."""
    path = write_import_file(s, [("py-main", crlf("if __name__ == '__main__':", "    main()")),
                                 ("sql-count", "SELECT COUNT(1) FROM {{table}};")])
    process, main_window, manager = open_manager(s)
    start_import(s, manager, path)
    s.wait_active("Merge Strategy")
    s.key("Return")  # Prompt is checked
    s.wait_active("Resolve Merge Conflict")
    s.key("alt+n")  # Rename Theirs
    s.key("Tab")
    s.key("ctrl+a")
    s.type("sql-count-one")
    s.key("Return")
    s.wait_active("Save Merge Results?")
    s.key("Return")  # Yes
    wait_for(lambda: s.active_window() == manager, s.timeout(10), "the manager to be active again")
    expected = snippet_file([("c-print-path", PLAIN_CODE), ("git-log-graph", "git log --oneline --graph --decorate"),
                             ("greet-template", TEMPLATE_CODE),
                             ("py-main", crlf("if __name__ == '__main__':", "    main()")),
                             ("sql-count", "SELECT COUNT(*) FROM {{table}};"),
                             ("sql-count-one", "SELECT COUNT(1) FROM {{table}};")])
    expect_library_on_disk(s, expected)
    s.key("Escape")
    wait_for(lambda: s.active_window() == main_window, s.timeout(10), "the search window to be active again")
    s.type("=sql-count-one")
    s.key("Return")
    s.wait_active("Invoke Snippet - sql-count-one")
    s.type("users")
    s.key("Return")
    expect_copied(s, process, b"SELECT COUNT(1) FROM users;")


def wait_active_named(s, part):
    """The active window whose title contains `part` (for titles that a pattern cannot match, such as
    KDiff3's with its dash)."""
    def found():
        active = s.active_window()
        return active if active and part in s.x(["xdotool", "getwindowname", str(active)]) else None
    return wait_for(found, s.timeout(20), "an active window with %r in its title" % part)


def scenario_manager_import_kdiff3(s):
    """A conflict merged in the real KDiff3: its version B (theirs) taken, saved, KDiff3 quit."""
    if not shutil.which("kdiff3"):
        raise Skipped("kdiff3 is not installed (scripts/install-deps.sh installs it)")
    temp = os.path.join(s.tmp, "tmp")
    os.makedirs(temp)
    s.env["TMPDIR"] = temp
    theirs = crlf("SELECT COUNT(id)", "FROM {{table}};")
    path = write_import_file(s, [("sql-count", theirs)])
    process, main_window, manager = open_manager(s)
    start_import(s, manager, path)
    s.wait_active("Merge Strategy")
    s.key("Return")  # Prompt
    conflict = s.wait_active("Resolve Merge Conflict")
    s.key("alt+3")  # Merge in KDiff3
    wait_active_named(s, "Conflicts")  # KDiff3 says how many conflicts it could not solve
    s.key("Return")
    kdiff3 = wait_active_named(s, "Mine <-> Theirs")
    # KDiff3 shows nothing to wait for between its keys; the merge file it saves is the sign.
    def merged():
        return glob.glob(os.path.join(temp, "*", "merged.txt"))
    for attempt in range(10):
        s.key("ctrl+2")  # the current conflict from B, Theirs
        s.key("ctrl+s")
        deadline = time.monotonic() + s.timeout(2)
        while not merged() and s.active_window() == kdiff3 and time.monotonic() < deadline:
            time.sleep(0.05)
        if merged():
            break
        if s.active_window() != kdiff3:
            s.key("Return")  # a box saying the merge is not complete yet
            wait_for(lambda: s.active_window() == kdiff3, s.timeout(10), "KDiff3 to be active again")
    check(merged(), "KDiff3 saved no merge; windows shown: %s" % s.describe_windows())
    s.key("ctrl+q")
    try:
        wait_for(lambda: s.active_window() == conflict, s.timeout(20), "the conflict dialog to be active again")
    except Failure as failure:
        raise Failure("%s; windows shown: %s" % (failure, s.describe_windows()))
    s.key("alt+o")
    s.wait_active("Save Merge Results?")
    s.key("Return")  # Yes
    wait_for(lambda: s.active_window() == manager, s.timeout(10), "the manager to be active again")
    expected = snippet_file([("c-print-path", PLAIN_CODE), ("git-log-graph", "git log --oneline --graph --decorate"),
                             ("greet-template", TEMPLATE_CODE), ("sql-count", theirs)])
    expect_library_on_disk(s, expected)
    check(os.listdir(temp) == [], "left in the temporary folder: %r" % os.listdir(temp))
    s.key("Escape")
    wait_for(lambda: s.active_window() == main_window, s.timeout(10), "the search window to be active again")
    s.key("Escape")
    code = s.wait_exit(process, 10, "quillet to end")
    check(code == 0, "exit code %s; log:\n%s" % (code, s.log()))


SCENARIOS = {name[len("scenario_"):]: function for name, function in globals().items()
             if name.startswith("scenario_")}


# ---------------------------------------------------------------- isolation and the run

def instance_name_held():
    """Whether a Quillet of this user holds the single-instance name (in this network namespace)."""
    name = "@%s-%d" % (APP_ID, os.geteuid())
    try:
        with open("/proc/net/unix") as f:
            return any(line.rstrip().endswith(name) for line in f)
    except OSError:
        return False


def enter_own_network_namespace():
    """Re-runs this script in a new network namespace when the kernel allows it."""
    if os.environ.get(NETNS_MARK) or not shutil.which("unshare"):
        return
    unshare = ["unshare", "--net"] if os.geteuid() == 0 else ["unshare", "--user", "--map-root-user", "--net"]
    if subprocess.run(unshare + ["true"], capture_output=True).returncode != 0:
        return
    env = dict(os.environ)
    env[NETNS_MARK] = "1"
    os.execvpe(unshare[0], unshare + [sys.executable] + sys.argv, env)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quillet", required=True)
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    parser.add_argument("--sanitized", action="store_true", help="the program was built with sanitizers")
    parser.add_argument("--app-version", required=True, help="the version text the program shows")
    args = parser.parse_args()
    global MAIN_TITLE
    MAIN_TITLE = "Quillet (v%s)" % args.app_version

    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print("SKIPPED: missing tools: " + ", ".join(missing) + " (scripts/install-deps.sh installs them)")
        return SKIP
    if not os.access(args.quillet, os.X_OK):
        print("FAILED: no program at " + args.quillet)
        return 1

    enter_own_network_namespace()
    if instance_name_held():
        print("SKIPPED: a running Quillet holds the single-instance name and no private network namespace "
              "could be made; close it to run this test")
        return SKIP

    session = Session(os.path.abspath(args.quillet), args.sanitized)
    try:
        session.start()
        SCENARIOS[args.scenario](session)
        print("PASSED: " + args.scenario)
        return 0
    except Skipped as reason:
        print("SKIPPED: %s" % reason)
        return SKIP
    except Failure as failure:
        print("FAILED: %s: %s" % (args.scenario, failure))
        for log in ["quillet.log", "second.log"]:
            text = session.log(log)
            if text:
                print("---- %s\n%s" % (log, text))
        return 1
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
