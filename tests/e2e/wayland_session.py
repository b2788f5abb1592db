"""The Wayland session of the end-to-end tests: a headless sway of its own, keys typed with wtype, the
clipboard read and set with wl-clipboard, windows and the keyboard focus read from sway's tree.

Facts this relies on, measured with Debian's sway 1.7:
- sway refuses to run as root, so a root caller runs the whole session (sway, its tools, quillet) as
  the unprivileged user nobody (setpriv) in folders handed over to it.
- A headless seat has no keyboard; every wtype call adds one and presses its first key before any
  client has bound it, so that key is lost. One wtype kept asleep for the whole session keeps a
  keyboard on the seat, and every later call types every key.
- sway hands activation requests to focus_on_window_activation, which by default only marks the
  window urgent; this session's sway gives it the focus, as the common desktops do.
- sway lets a window with a parent window float over it; one without takes a tile of the screen.
"""

import json
import os
import pwd
import shutil
import subprocess

from e2e_support import Failure, Session, check, wait_for

SESSION_USER = 65534  # nobody
SWAY_CONFIG = """xwayland disable
focus_on_window_activation focus
output HEADLESS-1 resolution 1280x1024
"""
# The workspace a window is sent away to; any name sway does not start with.
ELSEWHERE = "quillet-e2e-elsewhere"


class WaylandSession(Session):
    TOOLS = ["sway", "swaymsg", "wtype", "wl-copy", "wl-paste"]

    def __init__(self, quillet, slow):
        super().__init__(quillet, slow)
        self.switch_user = os.geteuid() == 0

    @classmethod
    def unavailable(cls, qt_plugins):
        if qt_plugins and not os.path.exists(os.path.join(qt_plugins, "platforms", "libqwayland-generic.so")):
            return "Qt's Wayland platform plugin is not installed (qt6-wayland; scripts/install-deps.sh installs it)"
        if os.geteuid() != 0:
            return None
        if not shutil.which("setpriv"):
            return "sway does not run as root, and setpriv is missing to run it as another user"
        try:
            pwd.getpwuid(SESSION_USER)
        except KeyError:
            return "sway does not run as root, and this machine has no user %d to run it as" % SESSION_USER
        return None

    def command(self, command):
        if not self.switch_user:
            return command
        return ["setpriv", "--reuid=%d" % SESSION_USER, "--regid=%d" % SESSION_USER, "--clear-groups", "--"] + command

    def user_id(self):
        return SESSION_USER if self.switch_user else os.geteuid()

    def hand_over(self, path):
        if not self.switch_user:
            return
        for folder, _, files in os.walk(path):
            os.chown(folder, SESSION_USER, SESSION_USER)
            for name in files:
                os.chown(os.path.join(folder, name), SESSION_USER, SESSION_USER)
        if not os.path.isdir(path):
            os.chown(path, SESSION_USER, SESSION_USER)

    # -- the compositor

    def start(self):
        env = self.base_env()
        env.update({"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
                    "QT_QPA_PLATFORM": "wayland"})
        self.env = env
        self.hand_over(self.tmp)
        self.quillet = self.reachable(self.quillet, "quillet", "-x")
        self.stage_leak_suppressions()

        config = os.path.join(self.tmp, "sway.config")
        with open(config, "w") as f:
            f.write(SWAY_CONFIG)
        self.hand_over(config)
        sway = self.spawn(["sway", "--config", config], log="sway.log")
        runtime = env["XDG_RUNTIME_DIR"]

        def sockets():
            if sway.poll() is not None:
                raise Failure("sway ended with %s: %s" % (sway.returncode, self.log("sway.log")[-2000:]))
            names = os.listdir(runtime)
            display = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (display[0], ipc[0]) if display and ipc else None

        display, ipc = wait_for(sockets, self.timeout(10), "sway's sockets")
        env["WAYLAND_DISPLAY"] = display
        env["SWAYSOCK"] = os.path.join(runtime, ipc)
        wait_for(lambda: self.run(["swaymsg", "-t", "get_outputs"]).strip().startswith("["), self.timeout(10),
                 "sway to answer")

        # The keyboard the seat keeps for the whole session.
        self.spawn(["wtype", "-s", "3600000", "-k", "Shift_L"], log="wtype.log")
        wait_for(lambda: '"keyboard"' in self.run(["swaymsg", "-t", "get_inputs", "--raw"]), self.timeout(10),
                 "a keyboard on the seat")

    def reachable(self, path, name, test="-r"):
        """path, or a copy the session's user can use when it cannot reach the original (a checkout
        in root's home, say); test is the test(1) option for the use."""
        if not self.switch_user or subprocess.run(self.command(["test", test, path]), env=self.env).returncode == 0:
            return path
        copy = os.path.join(self.tmp, name)
        shutil.copy2(path, copy)
        self.hand_over(copy)
        return copy

    def stage_leak_suppressions(self):
        """A sanitizer build reads the leak suppressions named in LSAN_OPTIONS, as the session's user."""
        options = self.env.get("LSAN_OPTIONS", "").split(":")
        for i, option in enumerate(options):
            if option.startswith("suppressions="):
                options[i] = "suppressions=" + self.reachable(option[len("suppressions="):], "lsan.supp")
        if options != [""]:
            self.env["LSAN_OPTIONS"] = ":".join(options)

    # -- windows and keys

    def views(self):
        """Every window sway shows, as (id, title, pid, floating, focused, height of its content)."""
        out = self.run(["swaymsg", "-t", "get_tree", "--raw"])
        if not out:
            return []
        found = []

        def walk(node, floating):
            if node.get("pid") is not None and node.get("type") in ("con", "floating_con"):
                found.append((node["id"], node.get("name"), node["pid"], floating, node.get("focused", False),
                              node.get("window_rect", {}).get("height")))
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)

        walk(json.loads(out), False)
        return found

    def windows(self, title=None, pid=None):
        return [view[0] for view in self.views()
                if (title is None or view[1] == title) and (pid is None or view[2] == pid)]

    def active_window(self):
        focused = [view[0] for view in self.views() if view[4]]
        return focused[0] if focused else None

    def client_height(self, window):
        heights = [view[5] for view in self.views() if view[0] == window]
        check(heights and heights[0] is not None, "no height for window %s" % window)
        return heights[0]

    def title(self, window):
        return next((view[1] or "" for view in self.views() if view[0] == window), "")

    def describe_windows(self):
        return ", ".join("%s%r" % ("*" if view[4] else "", view[1]) for view in self.views()) or "none"

    def switch_away(self):
        """Another workspace takes the screen and the keyboard."""
        self.run(["swaymsg", "workspace", ELSEWHERE], check_result=True)
        wait_for(lambda: self.active_window() is None, self.timeout(10), "the windows to lose the keyboard")

    def switch_back(self, window):
        self.run(["swaymsg", "[con_id=%d] focus" % window], check_result=True)

    def send_to_background(self, window):
        self.switch_away()

    def wait_brought_forward(self, window):
        wait_for(lambda: self.active_window() == window, self.timeout(10), "the window to have the keyboard")

    def expect_over(self, dialog, window):
        """The dialog floats: sway tiles a window that names no parent window."""
        views = {view[0]: view for view in self.views()}
        check(dialog in views and views[dialog][3], "the dialog takes a tile of the screen: %s" % self.describe_windows())
        check(window in views, "the window the dialog belongs to is gone")

    def wtype(self):
        """wtype, pausing before its first key: its keyboard brings a keymap of its own, and sway hands
        the keyboard focus over again for it (a leave and an enter). Qt takes the window as active
        again only after a round trip to the compositor; keys arriving sooner miss the shortcuts and
        mnemonics of the window."""
        return ["wtype", "-s", "400" if self.slow else "60"]

    def type(self, text):
        self.run(self.wtype() + ["--", text], check_result=True)

    def key(self, *keys):
        """Keys in xdotool's notation ("Return", "ctrl+c"), pressed one after the other."""
        command = self.wtype() + ["-d", "40"]
        for key in keys:
            *modifiers, name = key.split("+")
            for modifier in modifiers:
                command += ["-M", modifier]
            command += ["-k", name]
            for modifier in reversed(modifiers):
                command += ["-m", modifier]
        self.run(command, check_result=True)

    def clipboard(self):
        """The clipboard's text as bytes, or None when nobody serves one."""
        result = subprocess.run(self.command(["wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"]),
                                env=self.env, capture_output=True, timeout=30)
        return result.stdout if result.returncode == 0 else None

    def set_clipboard(self, text):
        # wl-copy serves the text until another program takes the clipboard over.
        self.spawn(["wl-copy", "--foreground", "--type", "text/plain;charset=utf-8", "--", text], log="wl-copy.log")
        wait_for(lambda: self.clipboard() == text.encode("utf-8"), self.timeout(10), "wl-copy to own the clipboard")
