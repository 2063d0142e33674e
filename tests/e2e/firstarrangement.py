"""Starts the real viewer several times, each time with a settings file that
holds far-away saved places for the four panels (Left and Top -100000, as an
earlier run may leave them), chooses arrangement 1 from the File menu at once,
and checks every window's place from the X window tree. Run by
e2e_firstarrangement.sh inside with-desktop: PARVOLINO GUI RUNS [openbox]; with
"openbox" it starts openbox itself, otherwise the display has a window manager
already."""
import os
import re
import subprocess
import sys
import tempfile
import time

exe, gui, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

wm = session.start_openbox() if sys.argv[4:] == ["openbox"] else None

# 1024 x 768, strip height 52: the main window, then the panels as a set.
FIRST = ((0, 0, 438, 52), {(438, 0, 586, 230), (0, 52, 438, 267), (0, 319, 438, 449), (438, 230, 586, 538)})
CHOSEN = ((0, 0, 1024, 52), {(512, 52, 512, 238), (0, 52, 512, 238), (0, 290, 1024, 238), (0, 528, 1024, 238)})
PANELS = ("PNL_CODICE", "PNL_UNIT", "PNL_DETTAGLI", "PNL_MANUALE")


def out(*cmd):
    return subprocess.run(cmd, capture_output=True, text=True).stdout


def geometry(wid):
    info = out("xwininfo", "-id", wid)
    values = [re.search(k + r":\s+(-?\d+)", info)
              for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
    if not all(values) or "IsViewable" not in info:
        return None
    return tuple(int(v.group(1)) for v in values)


def layout(pid):
    """The main window and the panels of the program: its viewable windows
    with a title (Qt gives every top-level window _NET_WM_PID and a name)."""
    main, panels = None, set()
    for wid in out("xdotool", "search", "--onlyvisible", "--pid", str(pid), "").split():
        props = out("xprop", "-id", wid, "_NET_WM_PID", "_NET_WM_NAME")
        if "_NET_WM_PID(CARDINAL) = %d" % pid not in props:
            continue
        rect = geometry(wid)
        if rect is None:
            continue
        if '_NET_WM_NAME(UTF8_STRING) = "Main"' in props:
            main = rect
        else:
            panels.add(rect)
    return main, panels


def wait_layout(pid, want, timeout=20):
    deadline = time.time() + timeout
    got = (None, set())
    while time.time() < deadline:
        got = layout(pid)
        if got == want:
            break
        time.sleep(0.1)
    return got


def visible(pid):
    return set(out("xdotool", "search", "--onlyvisible", "--pid", str(pid), "").split())


def wait_new_window(pid, before, timeout=5):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for w in visible(pid) - before:
            rect = geometry(w)
            if rect:
                return rect
        time.sleep(0.05)
    return None


def click_at(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def choose_arrangement(pid, app, which):
    # The File button, found by its name. Clicked again while the window
    # manager has not yet laid the strip's frame out (the click then reaches
    # nothing).
    for _ in range(10):
        before = visible(pid)
        ax.click(session.button(app, "File"))
        if wait_new_window(pid, before, 1):
            break
    else:
        raise AssertionError("the File menu did not open")
    before = visible(pid)
    # Down to "Disponi Icone" (the separator is skipped), open it.
    subprocess.run(["xdotool", "key", "Down", "Down", "Down", "Down", "Right"], check=True)
    sub = wait_new_window(pid, before)
    if not sub:
        raise AssertionError("the Disponi Icone submenu did not open")
    # Five pictures in a row, 6-pixel bars between, a 2-pixel margin.
    width = (sub[2] - 4 - 4 * 6) / 5
    click_at(int(sub[0] + 2 + which * (width + 6) + width / 2), sub[1] + sub[3] // 2)


failed = 0
for run in range(1, runs + 1):
    home = tempfile.mkdtemp(prefix="parvolino-first-")
    conf = os.path.join(home, "Parvolino", "Parvolino")
    os.makedirs(conf)
    with open(os.path.join(conf, "registry.conf"), "w") as f:
        f.write("[Software]\n")
        for name in PANELS:
            for key, value in (("Height", 200), ("Left", -100000), ("MoveWho", 0), ("ShowCorner", 1),
                               ("Top", -100000), ("Width", 300)):
                f.write("VP\\%s\\%s=%d\n" % (name, key, value))
    proc, app = ax.launch([exe], name="Parvolino", env=dict(os.environ, XDG_CONFIG_HOME=home, HOME=home),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    try:
        first = wait_layout(proc.pid, FIRST)
        if first != FIRST:
            failed += 1
            print("FAIL run %d: first showing %s" % (run, first))
            continue
        choose_arrangement(proc.pid, app, 1)
        got = wait_layout(proc.pid, CHOSEN)
        if got != CHOSEN:
            failed += 1
            print("FAIL run %d: arrangement 1: main %s, panels %s" % (run, got[0], sorted(got[1])))
        else:
            print("PASS run %d" % run)
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()

if wm:
    wm.terminate()
print("%d runs, %d failed" % (runs, failed))
sys.exit(1 if failed else 0)
