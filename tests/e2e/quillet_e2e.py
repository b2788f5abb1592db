#!/usr/bin/env python3
"""End-to-end tests of the built quillet program in a real window system.

Each run starts its own session, gives quillet a fresh temporary data folder, drives it with the
session's tools, and tears everything down again. Two kinds of session run the same scenarios:
X11 (Xvfb and openbox on a free display, xdotool, xclip) and Wayland (a headless sway, wtype,
wl-clipboard; wayland_session.py).
Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing, the machine cannot run the session,
or the user's single-instance name is held by a copy outside the test).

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
import time
import traceback

from e2e_support import SKIP, Failure, Session, Skipped, check, missing_tools, wait_for
from wayland_session import WaylandSession

APP_ID = "Global\\37993432-8221-4DA8-B57F-3B9EA3254EBF"
# The main window's title; main() puts the built program's version in.
MAIN_TITLE = "Quillet (v?)"
NETNS_MARK = "QUILLET_E2E_OWN_NETNS"


def crlf(*lines):
    return "\r\n".join(lines)


def snippet_file(pairs):
    """The data file for (name, code) pairs: name line, code line with `~~~ for line breaks, CR LF."""
    out = []
    for name, code in pairs:
        out.append(name)
        out.append(code.replace("\r\n", "`~~~"))
    return ("\r\n".join(out) + "\r\n").encode("utf-8")


class X11Session(Session):
    """One X server with a window manager (Xvfb and openbox), driven with xdotool; the clipboard is
    read and set with xclip."""

    TOOLS = ["Xvfb", "openbox", "xdotool", "xclip", "xprop", "xmessage", "xwininfo"]

    def __init__(self, quillet, slow):
        super().__init__(quillet, slow)
        self.xvfb = None
        self.display = None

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
        env = self.base_env()
        env["DISPLAY"] = self.display
        env["QT_QPA_PLATFORM"] = "xcb"
        self.env = env

        self.spawn(["openbox", "--sm-disable"], log="openbox.log")
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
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

    def stop_server(self):
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()

    # -- windows and keys

    def windows(self, title=None, pid=None):
        command = ["xdotool", "search", "--onlyvisible"]
        if pid is not None:
            command += ["--pid", str(pid)]
        if title is not None:
            command += ["--name", "^" + title.replace("(", "\\(").replace(")", "\\)").replace(".", "\\.").replace("?", "\\?") + "$"]
        elif pid is None:
            command += ["--name", "."]
        return [int(w) for w in self.run(command).split()]

    def active_window(self):
        out = self.run(["xdotool", "getactivewindow"]).strip()
        return int(out) if out else None

    def title(self, window):
        return self.run(["xdotool", "getwindowname", str(window)]).strip()

    def describe_windows(self):
        active = self.active_window()
        shown = []
        for window in self.windows():
            name = self.run(["xdotool", "getwindowname", str(window)]).strip()
            shown.append("%s%r" % ("*" if window == active else "", name))
        return ", ".join(shown) or "none"

    def client_height(self, window):
        out = self.run(["xwininfo", "-id", str(window)])
        for line in out.splitlines():
            if line.strip().startswith("Height:"):
                return int(line.split(":")[1])
        raise Failure("no height for window %s" % window)

    def window_state(self, window):
        return self.run(["xprop", "-id", str(window), "WM_STATE", "_NET_WM_STATE"])

    def send_to_background(self, window):
        self.run(["xdotool", "windowminimize", str(window)], check_result=True)
        wait_for(lambda: "Iconic" in self.window_state(window), self.timeout(10), "the window to be minimised")

    def wait_brought_forward(self, window):
        wait_for(lambda: "Normal" in self.window_state(window), self.timeout(10), "the window to be restored")
        wait_for(lambda: self.active_window() == window, self.timeout(10), "the window to be active")

    def switch_away(self):
        """Another program takes the keyboard."""
        self.spawn(["xmessage", "-title", "quillet-e2e-elsewhere", "elsewhere"], log="elsewhere.log")
        self.wait_active("quillet-e2e-elsewhere")

    def switch_back(self, window):
        self.run(["xdotool", "windowactivate", "--sync", str(window)], check_result=True)

    def expect_over(self, dialog, window):
        """The dialog names the window as the one it belongs to (WM_TRANSIENT_FOR)."""
        said = self.run(["xprop", "-id", str(dialog), "WM_TRANSIENT_FOR"])
        check(said.strip().endswith("0x%x" % window), "the dialog's WM_TRANSIENT_FOR is %r" % said)

    def type(self, text):
        # Non-ASCII characters are dropped at short key delays.
        delay = "80" if any(ord(c) > 127 for c in text) else "40"
        self.run(["xdotool", "type", "--delay", delay, "--", text], check_result=True)

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "40", "--"] + list(keys), check_result=True)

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
    process, window = start_main_window(s)
    s.type("greet")
    s.key("Return")
    dialog = s.wait_active("Invoke Snippet - greet-template")
    s.expect_over(dialog, window)
    return process, dialog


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
    s.switch_away()
    s.switch_back(dialog)
    wait_for(lambda: s.active_window() == dialog, s.timeout(10), "the dialog to be active again")
    # Still on the second parameter, the caret after what was typed there.
    s.type("b")
    s.key("Return")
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
    # As when the user went on working elsewhere: the window is no longer in front and has no keys.
    s.send_to_background(window)

    # The second copy gets a data folder with a corrupt file: had it loaded it, an error box would
    # show, and the file would be read.
    other = s.data_home("other")
    s.write_library(b"only one line\r\n", data_home=other)
    second = s.launch(data_home=other, log="second.log")
    code = s.wait_exit(second, 10, "the second launch to end")
    check(code == 0, "the second launch ended with %s; log:\n%s" % (code, s.log("second.log")))

    s.wait_brought_forward(window)
    check(s.windows(pid=second.pid) == [], "the second launch left a window")
    check(s.windows(MAIN_TITLE) == [window], "windows titled Quillet: %r" % s.windows(MAIN_TITLE))
    check(s.windows("Quillet") == [], "a message box appeared")
    check(first.poll() is None, "the first copy ended")
    s.key("Escape")
    check(s.wait_exit(first, 10, "the first copy to end") == 0, "the first copy failed")


def scenario_second_launch_over_dialog(s):
    """The hotkey pressed again while the parameter dialog waits behind another program: the dialog
    comes back with the keys, where the user left it."""
    process, dialog = open_greet_dialog(s)
    s.type("Ann")
    s.send_to_background(dialog)
    second = s.launch(log="second.log")
    code = s.wait_exit(second, 10, "the second launch to end")
    check(code == 0, "the second launch ended with %s; log:\n%s" % (code, s.log("second.log")))
    s.wait_brought_forward(dialog)
    s.key("Tab")
    s.type("Bob")
    s.key("Return")
    expect_copied(s, process, crlf("Hello Ann,", "this is Bob. Bye, Ann!").encode("utf-8"))


def scenario_killed_copy(s):
    s.write_library(LIBRARY)
    first, _ = start_main_window(s)
    first.send_signal(signal.SIGKILL)
    first.wait()
    second, _ = start_main_window(s)
    s.key("Escape")
    check(s.wait_exit(second, 10, "the new copy to end") == 0, "the new copy failed")


def dismiss_start_up_error(s, box, expected):
    """Copies the text of the start-up error box (every box copies with Ctrl+C), checks it holds
    expected, closes the box and waits for the main window, which shows only then."""
    s.key("ctrl+c")
    got = wait_for(s.clipboard, s.timeout(10), "the message text on the clipboard").decode("utf-8", "replace")
    check(expected in got, "the message box said %r" % got)
    s.set_clipboard("taken over")  # or quillet would stay to serve the copied message at the end
    s.key("Return")
    wait_for(lambda: box not in s.windows("Quillet"), s.timeout(10), "the message box to close")
    s.wait_active(MAIN_TITLE)


def scenario_corrupt_file(s):
    content = snippet_file([("a", "1")]) + b"dangling name\r\n"
    path = s.write_library(content)
    process = s.launch()
    box = s.wait_active("Quillet")
    check(s.windows(MAIN_TITLE) == [], "the main window showed before the message")
    dismiss_start_up_error(s, box, "\nError loading data - File is corrupt - invalid line count.\n")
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
              "while the error box was open the windows were %s" % s.describe_windows())
        time.sleep(0.05)
    dismiss_start_up_error(s, box, "\nError loading data - File is corrupt - invalid line count.\n")
    s.key("Escape")
    check(s.wait_exit(first, 10, "the first copy to end") == 0, "the first copy failed; log:\n" + s.log())


def scenario_pipe_as_library(s):
    # A named pipe in place of the data file would have start-up wait for a writer for ever, holding
    # the single-instance name, so that every later launch ended silently.
    path = os.path.join(s.env["XDG_DATA_HOME"], "Quillet", "snippets.txt")
    os.mkfifo(path)
    s.hand_over(path)
    process = s.launch()
    box = s.wait_active("Quillet")
    dismiss_start_up_error(
        s, box, "\nError loading data - Cannot open file (%s) - it is a named pipe, not a regular file\n" % path)
    s.key("Escape")
    check(s.wait_exit(process, 10, "quillet to end") == 0, "quillet failed; log:\n" + s.log())
    check(not instance_name_held(s.user_id()), "the single-instance name is still held")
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
    empty = s.client_height(main_window)
    s.type("=git-log-graph")
    time.sleep(0.3)
    check(s.client_height(main_window) == empty, "the old name still finds a snippet")
    s.key("ctrl+Return")
    s.type("=sql-count")
    time.sleep(0.3)
    check(s.client_height(main_window) == empty, "the deleted snippet is still found")
    s.key("ctrl+Return")
    s.type("=git-history")
    wait_for(lambda: s.client_height(main_window) == empty + 15, s.timeout(10), "the renamed snippet as a hit")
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
    s.hand_over(repo)
    git = ["git", "-c", "init.defaultBranch=main", "-c", "core.fsmonitor=false"]
    subprocess.run(s.command(git + ["init", "-q", repo]), check=True, env=s.env)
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
    status = subprocess.run(s.command(git + ["status", "--porcelain"]), cwd=repo, env=s.env, capture_output=True,
                            check=True)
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
        return active if active and part in s.title(active) else None
    return wait_for(found, s.timeout(20), "an active window with %r in its title" % part)


def scenario_manager_import_kdiff3(s):
    """A conflict merged in the real KDiff3: its version B (theirs) taken, saved, KDiff3 quit."""
    if not shutil.which("kdiff3"):
        raise Skipped("kdiff3 is not installed (scripts/install-deps.sh installs it)")
    if isinstance(s, WaylandSession):
        # Debian's KDiff3 is a Qt 5 program: under Wayland it needs Qt 5's Wayland plugin, which the
        # project does not install (Quillet's own windows are Qt 6).
        raise Skipped("the real KDiff3 is driven in the X11 session")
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

def instance_name_held(user_id=None):
    """Whether a Quillet of the user (this process's by default) holds the single-instance name (in
    this network namespace)."""
    name = "@%s-%d" % (APP_ID, os.geteuid() if user_id is None else user_id)
    try:
        with open("/proc/net/unix") as f:
            return any(line.rstrip().endswith(name) for line in f)
    except OSError:
        return False


def enter_own_network_namespace():
    """Re-runs this script in a new network namespace when the kernel allows it."""
    if os.environ.get(NETNS_MARK) or not shutil.which("unshare"):
        return
    unshare = ["unshare", "--net"] if os.geteuid() == 0 else ["unshare", "--user", "--map-current-user", "--net"]
    if subprocess.run(unshare + ["true"], capture_output=True).returncode != 0:
        return
    env = dict(os.environ)
    env[NETNS_MARK] = "1"
    os.execvpe(unshare[0], unshare + [sys.executable] + sys.argv, env)


SESSIONS = {"x11": X11Session, "wayland": WaylandSession}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quillet", required=True)
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    parser.add_argument("--session", choices=sorted(SESSIONS), default="x11", help="the window system")
    parser.add_argument("--sanitized", action="store_true", help="the program was built with sanitizers")
    parser.add_argument("--app-version", required=True, help="the version text the program shows")
    parser.add_argument("--qt-plugins", help="Qt's plugin folder, to tell whether a platform plugin is installed")
    args = parser.parse_args()
    global MAIN_TITLE
    MAIN_TITLE = "Quillet (v%s)" % args.app_version

    kind = SESSIONS[args.session]
    missing = missing_tools(kind.TOOLS)
    if missing:
        print("SKIPPED: missing tools: " + ", ".join(missing) + " (scripts/install-deps.sh installs them)")
        return SKIP
    reason = kind.unavailable(args.qt_plugins)
    if reason:
        print("SKIPPED: " + reason)
        return SKIP
    if not os.access(args.quillet, os.X_OK):
        print("FAILED: no program at " + args.quillet)
        return 1

    enter_own_network_namespace()
    if instance_name_held():
        print("SKIPPED: a running Quillet holds the single-instance name and no private network namespace "
              "could be made; close it to run this test")
        return SKIP

    session = kind(os.path.abspath(args.quillet), args.sanitized)
    try:
        session.start()
        SCENARIOS[args.scenario](session)
        print("PASSED: %s (%s)" % (args.scenario, args.session))
        return 0
    except Skipped as reason:
        print("SKIPPED: %s (%s)" % (reason, args.session))
        return SKIP
    except Failure as failure:
        print("FAILED: %s (%s): %s" % (args.scenario, args.session, failure))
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
