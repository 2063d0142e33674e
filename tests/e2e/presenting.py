"""Presenting in the real viewer, with real keys, on a bundled lesson:
Ctrl+Alt+plus scales every panel's text and the strip's counter and lesson
name at once (not the focused panel alone, which Ctrl+plus does, also when
plus needs Shift), the strip grows to hold its labels whole and the panels
below it keep clear of them, Ctrl+Alt+minus and Ctrl+Alt+0 step down and
back, on an American and an Italian keyboard layout; the presenting zoom is
kept for the next run."""
import os
import re
import subprocess
import sys
import tempfile

exe, gui, src = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402
from session import comes_true, ended, focus  # noqa: E402

bindir = os.path.dirname(os.path.abspath(exe))
lesson = os.path.join(bindir, "LEZ1.dbf")
home = tempfile.mkdtemp(prefix="parvolino-e2e-")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"),
           XDG_DATA_HOME=os.path.join(home, "data"), XDG_STATE_HOME=os.path.join(home, "state"), HOME=home)
settings = os.path.join(home, "config", "Parvolino", "Parvolino", "registry.conf")
shots = os.path.join(home, "schermate")
os.makedirs(shots)


def kept(section):
    """The zoom kept in the settings file's section, or None."""
    try:
        with open(settings, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return None
    current = None
    for line in text.splitlines():
        m = re.match(r"\[(.*)\]$", line.strip())
        if m:
            current = m.group(1)
            continue
        key, _, value = line.partition("=")
        full = ((current + "/") if current and current != "General" else "") + key.strip()
        if full.replace("\\", "/").endswith(section + "/Zoom"):
            return value.strip()
    return None


def counter(app):
    return ax.find(app, role="label", showing=True, pred=lambda n: re.fullmatch(r"\d+ di 12", n.name or ""))


def strip(app):
    """The main window's strip on the screen: (x, y, width, height)."""
    for w in ax.windows(app, showing_only=True):
        if w["title"] == "Parvolino":
            return (w["x"], w["y"], w["width"], w["height"])
    return None


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return w > 0 and h > 0 and ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def overlap(r, q):
    return r[0] < q[0] + q[2] and q[0] < r[0] + r[2] and r[1] < q[1] + q[3] and q[1] < r[1] + r[3]


def start():
    proc, app = ax.launch([exe, lesson], name="Parvolino", env=env, timeout=30, cwd=home)
    check("the lesson is open", comes_true(lambda: counter(app) is not None, 30))
    listing = ax.find(app, role="list", showing=True, timeout=20)
    check("the unit listing is shown", listing is not None)
    check("the strip is on the screen", comes_true(lambda: strip(app) is not None, 10))
    return proc, app, listing


def labels_whole(app):
    """The counter and the lesson name lie whole in the strip, apart, and no
    panel covers them."""
    s = strip(app)
    c = counter(app)
    name = ax.find(app, role="label", showing=True, pred=lambda n: (n.name or "").strip() == "LEZ1.dbf")
    if s is None or c is None or name is None:
        return False
    a, b = ax.extents(c), ax.extents(name)
    # No floating panel (they stay on top) lies over either.
    panels = [(w["x"], w["y"], w["width"], w["height"]) for w in ax.windows(app, showing_only=True)
              if w["title"] != "Parvolino"]
    uncovered = not any(overlap(p, a) or overlap(p, b) for p in panels)
    return inside(a, s) and inside(b, s) and not overlap(a, b) and uncovered


wm = session.start_openbox()
proc = None
try:
    subprocess.run(["setxkbmap", "us"], check=True)
    proc, app, listing = start()
    designed = strip(app)
    designed_counter = ax.extents(counter(app))
    check("the listing takes the focus", focus(listing))

    ax.key(*["ctrl+alt+plus"] * 5)
    check("Ctrl+Alt+plus five times: 200%, kept",
          comes_true(lambda: kept("Presentazione") == "200"), kept("Presentazione"))
    check("the listing's own zoom stays (Ctrl+plus did not also act)", kept("PNL_UNIT") is None, kept("PNL_UNIT"))
    check("the counter is twice as tall",
          comes_true(lambda: ax.extents(counter(app))[3] == 2 * designed_counter[3]),
          (ax.extents(counter(app)), designed_counter))
    check("the strip grows with its labels", comes_true(lambda: strip(app)[3] > designed[3]), (strip(app), designed))
    check("the counter and the lesson name are whole in the strip", comes_true(lambda: labels_whole(app)),
          (strip(app), [(n.name, ax.extents(n)) for n in ax.find_all(app, role="label", showing=True)][:2]))
    print("screenshot:", ax.screenshot(os.path.join(shots, "presenting-200.png")))

    ax.key("ctrl+alt+minus")
    check("Ctrl+Alt+minus: 175%", comes_true(lambda: kept("Presentazione") == "175"), kept("Presentazione"))
    ax.key("ctrl+alt+0")
    check("Ctrl+Alt+0: the designed size", comes_true(lambda: kept("Presentazione") == "100"),
          kept("Presentazione"))
    check("the strip is back to its designed height", comes_true(lambda: strip(app)[3] == designed[3]),
          (strip(app), designed))
    # Ctrl+plus (Ctrl+Shift+= on this keyboard) is the listing's own zoom.
    ax.key("ctrl+plus")
    check("Ctrl+plus zooms the listing alone", comes_true(lambda: kept("PNL_UNIT") == "110"), kept("PNL_UNIT"))
    check("Ctrl+plus leaves presenting alone", kept("Presentazione") == "100", kept("Presentazione"))
    ax.key("ctrl+0")
    check("Ctrl+0: the listing's designed size", comes_true(lambda: kept("PNL_UNIT") == "100"), kept("PNL_UNIT"))

    # The Italian layout: Shift on the plus key gives *, on 0 gives =.
    subprocess.run(["setxkbmap", "it"], check=True)
    check("the listing takes the focus again", focus(listing))
    ax.key("ctrl+alt+plus", "ctrl+alt+plus")
    check("Italian keyboard, Ctrl+Alt+plus twice: 125%",
          comes_true(lambda: kept("Presentazione") == "125"), kept("Presentazione"))
    ax.key("ctrl+alt+0")
    check("Italian keyboard, Ctrl+Alt+0: the designed size",
          comes_true(lambda: kept("Presentazione") == "100"), kept("Presentazione"))
    ax.key(*["ctrl+alt+plus"] * 5)
    check("Italian keyboard, 200% again", comes_true(lambda: kept("Presentazione") == "200"), kept("Presentazione"))
    check("the listing's own zoom still stays", kept("PNL_UNIT") == "100", kept("PNL_UNIT"))
    proc.terminate()
    check("the program ends in order", ended(proc) == 0)

    # The next run starts presenting at the kept size.
    subprocess.run(["setxkbmap", "us"], check=True)
    proc, app, listing = start()
    check("kept across runs: the counter is twice as tall",
          comes_true(lambda: ax.extents(counter(app))[3] == 2 * designed_counter[3]),
          (ax.extents(counter(app)), designed_counter))
    check("kept across runs: the labels are whole in the grown strip",
          comes_true(lambda: labels_whole(app) and strip(app)[3] > designed[3]), strip(app))
    print("screenshot:", ax.screenshot(os.path.join(shots, "presenting-kept.png")))
finally:
    if proc is not None and proc.poll() is None:
        proc.terminate()
        ended(proc)
    wm.terminate()

finish()
