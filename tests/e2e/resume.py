"""The real viewer remembers each lesson's step across its starts: a lesson
from the command line moved with real clicks, the program ended by SIGTERM,
killed, left by its exit button; started again each time with no lesson, it
shows the last lesson at its step. A table changed since starts at step 1; a
last lesson gone and a damaged memory file are passed over without a word."""
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile

exe, gui = sys.argv[1], sys.argv[2]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402
from session import labels, shows, ended  # noqa: E402


home = tempfile.mkdtemp(prefix="parvolino-e2e-")
state = os.path.join(home, "stato")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
           XDG_STATE_HOME=state, HOME=home)
memory = os.path.join(state, "Parvolino", "Parvolino", "riprendi.json")
lez1 = session.copy_lesson(exe, "LEZ1", os.path.join(home, "prima cartella"))
lez2 = session.copy_lesson(exe, "LEZ2", os.path.join(home, "seconda"))


def message_boxes(application):
    return [w["title"] for w in ax.windows(application, showing_only=True) if w["role"] in ("alert", "dialog")]


def next_steps(application, times, total):
    """Real clicks on the navigator's next button, each awaited on the counter."""
    button = ax.need(application, role="push button", name="Passo successivo", showing=True, timeout=10)
    for _ in range(times):
        before = [l for l in labels(application) if l.endswith(" di %d" % total)]
        step = int(before[0].split()[0])
        ax.click(button)
        if not shows(application, "%d di %d" % (step + 1, total), timeout=10):
            return False
    return True


def remembered(lesson):
    """(step remembered for lesson, last lesson) as the memory file says."""
    try:
        with open(memory, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError):
        return None, None
    steps = [e["passo"] for e in data["lezioni"] if e["lezione"] == lesson]
    return (steps[0] if steps else None), data["ultima"]


def start(*args):
    return ax.launch([exe, *args], name="Parvolino", env=env, timeout=30, cwd="/")


wm = session.start_openbox()
proc = None
try:
    # 1. A lesson from the command line, moved to step 5, then SIGTERM at once.
    proc, app = start(lez1)
    check("the command line's lesson opens at step 1", shows(app, "1 di 12", "LEZ1.dbf "), labels(app))
    check("moved to step 5 with real clicks", next_steps(app, 4, 12), labels(app))
    proc.terminate()
    check("SIGTERM ends the program in order", ended(proc) == 0)
    check("SIGTERM keeps the step and the lesson open", remembered(lez1) == (5, lez1), remembered(lez1))
    folder = os.path.dirname(memory)
    check("the memory's folders are the user's alone",
          all(os.stat(d).st_mode & 0o777 == 0o700 for d in (state, os.path.dirname(folder), folder)),
          [oct(os.stat(d).st_mode) for d in (state, os.path.dirname(folder), folder)])

    # 2. Started with no lesson: the last one comes back at its step; moved on,
    # kept after the pause, then killed.
    proc, app = start()
    check("the last lesson opens again at its step", shows(app, "5 di 12", "LEZ1.dbf "), labels(app))
    check("moved to step 7", next_steps(app, 2, 12), labels(app))
    try:
        ax.wait_for(lambda: remembered(lez1)[0] == 7, 10, what="step 7 written")
        check("the step is written shortly after the moves stop", True)
    except ax.AxError as e:
        check("the step is written shortly after the moves stop", False, e)
    proc.send_signal(signal.SIGKILL)
    proc.wait()

    # 3. After the kill, the step written survives; another lesson handed over
    # by a second start, moved, and the exit button.
    proc, app = start()
    check("after a kill the lesson opens at the step written", shows(app, "7 di 12", "LEZ1.dbf "), labels(app))
    later = subprocess.run([exe, lez2], env=env, cwd="/", capture_output=True, text=True, timeout=60)
    check("a second start hands its lesson over", later.returncode == 0, (later.returncode, later.stderr))
    check("the handed-over lesson opens at step 1", shows(app, "1 di 15", "LEZ2.dbf "), labels(app))
    check("moved to step 3", next_steps(app, 2, 15), labels(app))
    ax.press(ax.need(app, role="push button", name="Esci", showing=True))
    check("the exit button ends the program", ended(proc) == 0)
    check("the exit keeps the second lesson as the last", remembered(lez2) == (3, lez2), remembered(lez2))

    # 4. The command line's lesson wins over the last one, at its own step.
    proc, app = start(lez1)
    check("the command line's lesson wins, at its own step", shows(app, "7 di 12", "LEZ1.dbf "), labels(app))
    proc.terminate()
    ended(proc)

    # 5. A table changed since (a later modification time) starts at step 1.
    st = os.stat(lez1)
    os.utime(lez1, (st.st_atime, st.st_mtime + 60))
    proc, app = start()
    check("a changed table opens at step 1", shows(app, "1 di 12", "LEZ1.dbf "), labels(app))
    check("moved to step 2", next_steps(app, 1, 12), labels(app))
    proc.terminate()
    ended(proc)

    # 6. The last lesson gone: nothing opens, nothing is said; a lesson handed
    # over afterwards still opens at its step.
    os.rename(os.path.dirname(lez1), os.path.dirname(lez1) + " spostata")
    moved = os.path.join(os.path.dirname(lez1) + " spostata", "LEZ1.dbf")
    proc, app = start()
    later = subprocess.run([exe, lez2], env=env, cwd="/", capture_output=True, text=True, timeout=60)
    check("with the last lesson gone the program starts", later.returncode == 0, (later.returncode, later.stderr))
    check("a lesson handed over opens at its step", shows(app, "3 di 15", "LEZ2.dbf "), labels(app))
    check("no message box for the lesson gone", not message_boxes(app), message_boxes(app))
    proc.terminate()
    ended(proc)

    # 7. A damaged memory file is no memory, never a message box; the next
    # exit writes a good one.
    rng = random.Random(16)
    with open(memory, "wb") as f:
        f.write(bytes(rng.randrange(256) for _ in range(2000)))
    proc, app = start(moved)
    check("with a damaged memory the lesson opens at step 1", shows(app, "1 di 12", "LEZ1.dbf "), labels(app))
    check("no message box for the damaged memory", not message_boxes(app), message_boxes(app))
    check("moved to step 4", next_steps(app, 3, 12), labels(app))
    proc.terminate()
    check("SIGTERM ends the program in order", ended(proc) == 0)
    check("the memory is written afresh", remembered(moved) == (4, moved), remembered(moved))
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
    wm.terminate()
    shutil.rmtree(home, ignore_errors=True)

finish()
