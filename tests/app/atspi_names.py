#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""The desktop tool as a screen reader sees it: starts quorvane under Xvfb with a session D-Bus and the AT-SPI
bus, walks its accessibility tree from outside the process and checks, in Chinese and in English, that every
control (button, check box, text box, drop-down) of each page and of the window has a name, that no two
controls a page shows together share one, that a drop-down is named by its label, and that each 文件 button
is named by its box.

Usage: atspi_names.py QUORVANE. Exit 0 when the checks pass, 1 when one fails, 77 (CTest's skip) with the reason
when Xvfb, D-Bus, the AT-SPI bus or its Python bindings (Debian xvfb, dbus, at-spi2-core, python3-pyatspi) are
missing or the bus cannot be started.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
# How long the tool may take to appear on the bus, in seconds.
APPEARS_WITHIN = 20
# The prefix of a file button's name in each language: the rest is the name of its box.
LANGUAGES = {"zh_CN.UTF-8": "文件：", "en_US.UTF-8": "File: "}


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def fail(problems):
    for problem in problems:
        print("FAIL: " + problem)
    sys.exit(1)


def start_display():
    """Starts Xvfb on a free display; returns the process and the display name."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        skip("Xvfb did not start")
    return xvfb, ":" + number


def outside():
    """Runs this script again under a fresh display and a session D-Bus of its own."""
    for program, package in (("Xvfb", "xvfb"), ("dbus-run-session", "dbus")):
        if shutil.which(program) is None:
            skip(program + " is missing (Debian package " + package + ")")
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        skip("the AT-SPI bus launcher is missing (Debian package at-spi2-core)")
    xvfb, display = start_display()
    try:
        env = dict(os.environ, DISPLAY=display, QUORVANE_ATSPI_INSIDE="1")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        return subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv, env=env, timeout=120,
                              stderr=subprocess.DEVNULL).returncode
    finally:
        xvfb.kill()
        xvfb.wait()


CONTROL_ROLES = ("push button", "toggle button", "check box", "combo box", "radio button", "spin button")


def is_control(node):
    role = node.getRoleName()
    if role in CONTROL_ROLES:
        return True
    import pyatspi
    return role == "text" and node.getState().contains(pyatspi.STATE_EDITABLE)


def name_of(node):
    """A control's name as a screen reader says it: a drop-down (named by its value on this platform) by the
    label it is labelled by."""
    import pyatspi
    if node.getRoleName() == "combo box":
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets() > 0:
                return relation.getTarget(0).name
        return ""
    return node.name


def controls(node, out, skip_role=None):
    """The controls under node; with skip_role, not those under a node of that role."""
    if node is None:
        return out
    if is_control(node):
        out.append(node)
    for child in node:
        if child is not None and child.getRoleName() != skip_role:
            controls(child, out, skip_role)
    return out


def texts(node, out):
    if node is None:
        return out
    if node.getRoleName() == "text":
        out.add(node.name)
    for child in node:
        texts(child, out)
    return out


def find_stack(node):
    """The tab control's stack of pages (a layered pane)."""
    if node is None:
        return None
    if node.getRoleName() == "layered pane":
        return node
    for child in node:
        found = find_stack(child)
        if found is not None:
            return found
    return None


def check_window(app, file_prefix):
    problems = []
    window = app[0]
    stack = find_stack(window)
    if stack is None or stack.childCount < 10:
        return ["no stack of pages in the window"]
    pages = [controls(page, []) for page in stack]
    # The names of the text boxes of each page, read-only ones included (a file button serves those too).
    box_names = [texts(page, set()) for page in stack]
    # The window's own controls: the selectors, its buttons and the trace panel's.
    own = controls(window, [], skip_role="layered pane")
    if len(own) < 5:
        problems.append("the window shows %d controls of its own" % len(own))
    for index, page in enumerate(pages):
        where = "page %d" % index
        seen = {}
        for node in own + page:
            name = name_of(node)
            if not name.strip():
                problems.append("%s: a %s without a name" % (where, node.getRoleName()))
                continue
            if name in seen:
                problems.append("%s: two controls named %r (%s and %s)" % (where, name, seen[name],
                                                                           node.getRoleName()))
            seen[name] = node.getRoleName()
        boxes = box_names[index]
        files = [node for node in page if node.getRoleName() == "push button" and node.name.startswith(file_prefix)]
        if not files:
            problems.append("%s: no file button named %r..." % (where, file_prefix))
        for button in files:
            if button.name[len(file_prefix):] not in boxes:
                problems.append("%s: the file button %r names no box of the page" % (where, button.name))
        if len(page) < 4:
            problems.append("%s: only %d controls" % (where, len(page)))
    return problems


def inside(tool):
    try:
        import pyatspi
    except ImportError:
        skip("the AT-SPI Python bindings are missing (Debian package python3-pyatspi)")
    try:
        pyatspi.Registry.getDesktop(0).childCount
    except Exception as error:  # the bus itself did not come up
        skip("the AT-SPI bus cannot be started: %s" % error)
    problems = []
    with tempfile.TemporaryDirectory() as home:
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        for locale, file_prefix in LANGUAGES.items():
            env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LC_ALL=locale,
                       XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime)
            env.pop("LANGUAGE", None)
            env.pop("QT_SCALE_FACTOR", None)
            app_process = subprocess.Popen([tool], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                app = None
                deadline = time.monotonic() + APPEARS_WITHIN
                while app is None and time.monotonic() < deadline:
                    for candidate in pyatspi.Registry.getDesktop(0):
                        if candidate is not None and candidate.name == "quorvane" and candidate.childCount > 0:
                            app = candidate
                    if app is None:
                        time.sleep(0.1)
                if app is None:
                    problems.append("%s: quorvane did not appear on the AT-SPI bus in %d s" % (locale, APPEARS_WITHIN))
                    continue
                problems += ["%s: %s" % (locale, problem) for problem in check_window(app, file_prefix)]
            finally:
                app_process.terminate()
                app_process.wait()
    if problems:
        fail(problems)
    print("the accessibility trees in Chinese and English name every control")
    return 0


def main():
    if len(sys.argv) != 2:
        print("usage: atspi_names.py QUORVANE", file=sys.stderr)
        return 2
    if os.environ.get("QUORVANE_ATSPI_INSIDE") != "1":
        return outside()
    return inside(sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
