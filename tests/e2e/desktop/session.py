"""What the end-to-end scripts share: openbox started on the virtual display
(again, when it comes up unable to manage windows), the waits for the viewer
to show something or to end, and the viewer's buttons found by their
accessible names."""
import os
import shutil
import subprocess
import sys
import tempfile

import ax

WAIT_FOR_WM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts",
                           "wait-for-wm.sh")


def start_openbox(attempts=3):
    """openbox on $DISPLAY, once it really manages windows. On a loaded machine
    it can come up unable to manage any (about once in a hundred starts): it is
    started again, up to `attempts` times, and its output shown each time."""
    for attempt in range(1, attempts + 1):
        log = tempfile.TemporaryFile()
        wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=log, stderr=subprocess.STDOUT)
        if subprocess.run([WAIT_FOR_WM]).returncode == 0:
            return wm
        wm.terminate()
        wm.wait()
        log.seek(0)
        print("openbox did not manage windows (attempt %d); its output:" % attempt, file=sys.stderr)
        for line in log.read().decode(errors="replace").splitlines():
            print("  " + line, file=sys.stderr)
    sys.exit("openbox did not manage windows")


def labels(node):
    """The names of the labels shown under node."""
    return [n.name for n in ax.find_all(node, role="label", showing=True)]


def shows(application, *wanted, timeout=30):
    """Whether every text wanted comes to be shown as a label."""
    try:
        ax.wait_for(lambda: all(w in labels(application) for w in wanted), timeout, what="labels %r" % (wanted,))
        return True
    except ax.AxError:
        return False


def comes_true(fn, timeout=15):
    """Whether fn() comes to return something true within timeout seconds."""
    try:
        ax.wait_for(lambda: [True] if fn() else None, timeout)
        return True
    except ax.AxError:
        return False


def ended(proc, timeout=20):
    """The exit status of proc once it ends, or "running" (and proc killed)
    when it has not ended within timeout seconds."""
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return "running"


def button(application, name, timeout=10):
    """The push button shown with the accessible name `name`."""
    return ax.wait_for(lambda: ax.find_all(application, role="push button", name=name, showing=True), timeout,
                       what="the %r button" % name)[0]


def copy_lesson(exe, name, folder, as_name=None):
    """A bundled lesson (the table, its memo file and its Unit file beside the
    viewer exe) copied into folder, under as_name if given; its table's path."""
    os.makedirs(folder, exist_ok=True)
    bindir = os.path.dirname(os.path.abspath(exe))
    for ext in ("dbf", "dbt", "Pas"):
        shutil.copy(os.path.join(bindir, "%s.%s" % (name, ext)),
                    os.path.join(folder, "%s.%s" % (as_name or name, ext)))
    return os.path.join(folder, (as_name or name) + ".dbf")


def message_boxes(application):
    """The message boxes and dialogs shown, as ax.windows() describes them."""
    return [w for w in ax.windows(application, showing_only=True) if w["role"] in ("alert", "dialog")]


def focus(node):
    """Clicks node with the real mouse; whether it comes to have the focus."""
    ax.click(node)
    return comes_true(lambda: "focused" in ax.states(node), 5)
