"""Lessons given on the command line to the real viewer, under openbox: one
opened from a folder that is not the program's, a second start handing its
lesson to the running program, a third start with no lesson bringing it to the
front, a file that is no lesson refused."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

exe, gui = sys.argv[1], sys.argv[2]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402
from session import labels, comes_true, shows  # noqa: E402


def copy_lesson(name, folder, unit_name):
    """A bundled lesson with its memo file and its Unit file, the latter under
    another letter case, in a folder of its own."""
    os.makedirs(folder, exist_ok=True)
    bindir = os.path.dirname(os.path.abspath(exe))
    for ext in ("dbf", "dbt"):
        shutil.copy(os.path.join(bindir, "%s.%s" % (name, ext)), folder)
    shutil.copy(os.path.join(bindir, name + ".Pas"), os.path.join(folder, unit_name))
    return os.path.join(folder, name + ".dbf")


def program_windows(pid):
    return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), ""],
                              capture_output=True, text=True).stdout.split())


def foreign_windows(pid):
    """Visible windows that carry a process id other than pid (openbox's own carry none)."""
    out = []
    for w in subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""],
                            capture_output=True, text=True).stdout.split():
        prop = subprocess.run(["xprop", "-id", w, "_NET_WM_PID"], capture_output=True, text=True).stdout
        if "=" in prop and int(prop.split("=")[1]) != pid:
            out.append((w, prop.strip()))
    return out


def active_window():
    return subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.strip()


home = tempfile.mkdtemp(prefix="parvolino-e2e-")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), HOME=home)
first = copy_lesson("LEZ1", os.path.join(home, "altra cartella"), "lez1.PAS")
second = copy_lesson("LEZ2", os.path.join(home, "ancora altrove"), "LEZ2.pas")
wm = session.start_openbox()
proc = None
try:
    # Started from another folder, so nothing is found through the working folder.
    proc, app = ax.launch([exe, first], name="Parvolino", env=env, timeout=30, cwd="/")
    check("lesson from the command line shows its first step and its name",
          shows(app, "1 di 12", "LEZ1.dbf "), labels(app))
    # The Unit file was found beside the table whatever its letter case: its lines are listed.
    unit_rows = [n for n in ax.find_all(app, role="list item") if "unit Unit1" in (n.name or "")]
    check("the lesson's Unit file beside it is listed", bool(unit_rows))
    windows_before = program_windows(proc.pid)
    strip = [w for w in windows_before
             if '"Main' in subprocess.run(["xprop", "-id", w, "_NET_WM_NAME"], capture_output=True,
                                          text=True).stdout]
    check("the strip is found", len(strip) == 1,
          [subprocess.run(["xprop", "-id", w, "_NET_WM_NAME"], capture_output=True, text=True).stdout
           for w in windows_before])
    # The strip sent to the task bar: the hand-over must bring it back to the front.
    subprocess.run(["xdotool", "windowminimize", "--sync", strip[0]], check=True)

    start = time.time()
    later = subprocess.run([exe, second], env=env, cwd="/", capture_output=True, text=True, timeout=60)
    check("second start hands its lesson over and ends with status 0", later.returncode == 0,
          (later.returncode, later.stderr))
    check("the running program shows the handed-over lesson",
          shows(app, "1 di 15", "LEZ2.dbf "), labels(app))
    check("the strip comes to the front, active",
          comes_true(lambda: active_window() == strip[0] and strip[0] in program_windows(proc.pid)),
          (active_window(), strip[0]))
    viewers = [a for a in ax.apps() if a.name == "Parvolino"]
    check("only one viewer runs", len(viewers) == 1, len(viewers))
    others = foreign_windows(proc.pid)
    check("no window of another program, the first one's windows all still there",
          not others and windows_before <= program_windows(proc.pid), others)

    # A start with no lesson (the menu entry clicked again): the running
    # program comes to the front and the start ends, with no second viewer.
    subprocess.run(["xdotool", "windowminimize", "--sync", strip[0]], check=True)
    try:
        again = subprocess.run([exe], env=env, cwd="/", capture_output=True, text=True, timeout=60)
        again_status = again.returncode
    except subprocess.TimeoutExpired:
        again_status = "still running: a second viewer"
    check("a start with no lesson ends with status 0", again_status == 0, again_status)
    check("the strip comes to the front again, active",
          comes_true(lambda: active_window() == strip[0] and strip[0] in program_windows(proc.pid)),
          (active_window(), strip[0]))
    check("still one viewer, showing the same lesson",
          len([a for a in ax.apps() if a.name == "Parvolino"]) == 1 and "1 di 15" in labels(app),
          labels(app))
    check("no window of another program after the start with no lesson", not foreign_windows(proc.pid),
          foreign_windows(proc.pid))

    proc.terminate()
    proc.wait(timeout=20)
    proc = None

    not_lesson = os.path.join(home, "altra cartella", "NOTE.dbf")
    with open(not_lesson, "w") as f:
        f.write("appunti, non una tabella\n")
    for path, reason in ((not_lesson, "non è una tabella dBASE"),
                         (os.path.join(home, "ASSENTE.dbf"), "ASSENTE")):
        refused = subprocess.run([exe, path], env=env, capture_output=True, text=True, timeout=60)
        check("%s refused with its reason" % os.path.basename(path),
              refused.returncode != 0 and os.path.basename(path) in refused.stderr
              and reason in refused.stderr, (refused.returncode, refused.stderr))
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
    wm.terminate()
    shutil.rmtree(home, ignore_errors=True)

finish()
