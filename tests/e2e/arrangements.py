"""Drives the real viewer from outside: X window geometry (xwininfo), the
accessibility bus for finding menu entries and the buttons by their names, xdotool for real
clicks."""
import os
import re
import subprocess
import sys
import tempfile
import time

exe, gui = sys.argv[1], sys.argv[2]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402


# 1024 × 768, strip height 52: main window, then the panels as a set.
EXPECTED = {
    0: ((0, 0, 438, 52), {(438, 0, 586, 230), (0, 52, 438, 267), (0, 319, 438, 449), (438, 230, 586, 538)}),
    1: ((0, 0, 1024, 52), {(512, 52, 512, 238), (0, 52, 512, 238), (0, 290, 1024, 238), (0, 528, 1024, 238)}),
    2: ((438, 0, 584, 52), {(0, 445, 438, 319), (0, 0, 438, 178), (0, 178, 438, 267), (438, 52, 586, 712)}),
    3: ((0, 0, 1024, 768), {(226, 194, 678, 426), (0, 52, 678, 426), (113, 123, 678, 426), (339, 265, 678, 426)}),
    4: ((0, 358, 1024, 52), {(0, 410, 512, 358), (0, 0, 512, 358), (512, 0, 512, 358), (512, 410, 512, 358)}),
}


def geometry(wid):
    info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
    values = [re.search(k + r":\s+(-?\d+)", info)
              for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
    if not all(values):
        return None, False  # the window went away while we looked
    return tuple(int(v.group(1)) for v in values), "IsViewable" in info


def program_windows(pid):
    """Viewable top-level windows of the program: (title, geometry, flags). A
    window manager reparents them, so they are looked up through the whole tree."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), ""],
                           capture_output=True, text=True).stdout.split()
    out = []
    for wid in found:
        rect, viewable = geometry(wid)
        if not viewable:
            continue
        props = subprocess.run(["xprop", "-id", wid, "_NET_WM_NAME", "_MOTIF_WM_HINTS", "_NET_WM_STATE"],
                               capture_output=True, text=True).stdout
        m = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', props)
        hints = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = ([0-9, x]+)", props)
        fields = [int(v, 0) for v in hints.group(1).split(",")] if hints else []
        frameless = len(fields) >= 3 and bool(fields[0] & 2) and fields[2] == 0
        flags = {"frameless": frameless, "above": "_NET_WM_STATE_ABOVE" in props,
                 "in_taskbar": "_NET_WM_STATE_SKIP_TASKBAR" not in props}
        out.append((m.group(1) if m else "", rect, flags))
    return out


def layout(pid):
    wins = program_windows(pid)
    main = [r for t, r, _ in wins if t.startswith("Main")]
    panels = {r for t, r, w in wins if not t.startswith("Main") and w.get("frameless")}
    return (main[0] if main else None), panels, wins


def wait_layout(pid, which, timeout=20):
    want_main, want_panels = EXPECTED[which]
    deadline = time.time() + timeout
    got = (None, set(), [])
    while time.time() < deadline:
        got = layout(pid)
        if got[0] == want_main and got[1] == want_panels:
            break
        time.sleep(0.2)
    return got


home = tempfile.mkdtemp(prefix="parvolino-e2e-")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), HOME=home)
wm = session.start_openbox()
proc, app = ax.launch([exe], name="Parvolino", env=env, timeout=20)


def visible_ids():
    return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid), ""],
                              capture_output=True, text=True).stdout.split())


def wait_new_window(before, timeout=5):
    """The geometry of a window that appeared since `before` (a pop-up menu)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        new = [w for w in visible_ids() - before if geometry(w)[1]]
        if new:
            return geometry(new[-1])[0]
        time.sleep(0.05)
    raise AssertionError("no new window appeared")


def click_at(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


try:
    main_rect, panels, wins = wait_layout(proc.pid, 0)
    check("first showing: main window is the strip at arrangement 0", main_rect == EXPECTED[0][0], main_rect)
    check("first showing: four floating panels at arrangement 0", panels == EXPECTED[0][1], sorted(panels))
    floating = [f for t, r, f in wins if r in EXPECTED[0][1] and f["frameless"]]
    check("floating panels are frameless and stay on top",
          len(floating) == 4 and all(f["above"] for f in floating), floating)
    check("only the main window has a task bar entry",
          [t for t, r, f in wins if f["frameless"] and f["in_taskbar"]] == ["Main"],
          [(t, f) for t, r, f in wins if f["frameless"]])
    conf = os.path.join(home, "config")
    stored = ""
    for root, _, files in os.walk(conf):
        for f in files:
            stored += open(os.path.join(root, f), errors="replace").read()
    check("saved bounds are in the settings file after the first showing",
          all(n in stored for n in ("PNL_CODICE", "PNL_UNIT", "PNL_DETTAGLI", "PNL_MANUALE")), conf)

    for which in (1, 2, 3, 4, 0):
        before = visible_ids()
        ax.click(session.button(app, "File"))
        wait_new_window(before)
        before = visible_ids()
        # Down to "Disponi Icone" (the fourth entry; the separator is skipped), open it.
        subprocess.run(["xdotool", "key", "Down", "Down", "Down", "Down", "Right"], check=True)
        sub = wait_new_window(before)
        # Five pictures in one row, with a 6-pixel bar between two and a
        # 2-pixel margin all round: click the middle of picture `which`.
        width = (sub[2] - 4 - 4 * 6) / 5
        click_at(int(sub[0] + 2 + which * (width + 6) + width / 2), sub[1] + sub[3] // 2)
        main_rect, panels, _ = wait_layout(proc.pid, which)
        check("arrangement %d: main window" % which, main_rect == EXPECTED[which][0], main_rect)
        check("arrangement %d: panels" % which, panels == EXPECTED[which][1], sorted(panels))
        ax.screenshot(os.path.join(home, "arrangement%d.png" % which))

    ax.click(session.button(app, "Esci"))
    try:
        code = proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        code = None
    check("exit command ends the program with status 0", code == 0, code)
finally:
    if proc.poll() is None:
        proc.kill()
    wm.terminate()

print("screenshots in", home)
finish()
