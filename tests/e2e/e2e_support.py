"""What the end-to-end tests share on every window system: failures, bounded polling, and the part of
a session that does not depend on the window system (a private temporary home for quillet, the
processes started in it, the library file, launching and waiting)."""

import os
import shutil
import subprocess
import tempfile
import time

SKIP = 77


class Failure(Exception):
    pass


class Skipped(Exception):
    """A scenario that cannot run in this session, with the reason."""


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


def missing_tools(tools):
    return [tool for tool in tools if not shutil.which(tool)]


class Session:
    """A window system started for one test, and the quillet processes started on it. Each kind of
    session (X11, Wayland) starts its own server and says how windows, keys and the clipboard are
    reached there."""

    def __init__(self, quillet, slow):
        self.quillet = quillet
        self.slow = slow  # sanitizer builds start and react several times slower
        self.tmp = tempfile.mkdtemp(prefix="quillet-e2e-")
        self.processes = []
        self.env = None

    def base_env(self):
        """The environment of every program of the session: nothing of the caller's desktop, a home
        and XDG folders of its own, and no session bus."""
        env = dict(os.environ)
        for variable in ["DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER",
                         "DBUS_SESSION_BUS_ADDRESS", "XDG_ACTIVATION_TOKEN", "SWAYSOCK"]:
            env.pop(variable, None)
        for name in ["home", "config", "runtime", "cache"]:
            os.makedirs(os.path.join(self.tmp, name), mode=0o700)
        env["HOME"] = os.path.join(self.tmp, "home")
        env["XDG_CONFIG_HOME"] = os.path.join(self.tmp, "config")
        env["XDG_RUNTIME_DIR"] = os.path.join(self.tmp, "runtime")
        env["XDG_CACHE_HOME"] = os.path.join(self.tmp, "cache")
        env["XDG_DATA_HOME"] = self.data_home("data")
        # No session bus: connecting fails at once instead of trying to start one.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.tmp, "no-session-bus")
        return env

    @classmethod
    def unavailable(cls, qt_plugins):
        """Why this machine cannot run the session (Qt's plugins in qt_plugins), or None."""
        return None

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            process.wait()
        self.stop_server()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def stop_server(self):
        """Ends what the session started outside its list of processes."""

    def command(self, command):
        """The command line that runs command as the session's user."""
        return command

    def user_id(self):
        """The user id the session's programs run as."""
        return os.geteuid()

    def hand_over(self, path):
        """Makes a file or folder the harness made usable by the session's user."""

    def spawn(self, command, log, env=None):
        process = subprocess.Popen(self.command(command), env=env or self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(self.tmp, log), "wb"))
        self.processes.append(process)
        return process

    def run(self, command, input_bytes=None, check_result=False):
        """Runs a tool of the session and returns its standard output as text ('' on failure)."""
        result = subprocess.run(self.command(command), env=self.env, input=input_bytes, capture_output=True,
                                timeout=30)
        if check_result and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(command), result.stderr.decode(errors="replace")))
        return result.stdout.decode(errors="replace") if result.returncode == 0 else ""

    # -- quillet

    def data_home(self, name):
        path = os.path.join(self.tmp, name)
        os.makedirs(os.path.join(path, "Quillet"), exist_ok=True)
        self.hand_over(path)
        return path

    def write_library(self, content, data_home=None):
        path = os.path.join(data_home or self.env["XDG_DATA_HOME"], "Quillet", "snippets.txt")
        with open(path, "wb") as f:
            f.write(content)
        self.hand_over(path)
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

    # -- windows; each kind gives windows(title, pid), active_window() and describe_windows()

    def wait_active(self, title, seconds=10):
        def found():
            active = self.active_window()
            return active if active in self.windows(title) else None
        try:
            return wait_for(found, self.timeout(seconds), "an active window titled " + repr(title))
        except Failure as failure:
            raise Failure("%s; windows shown: %s" % (failure, self.describe_windows()))
