"""Opening lessons in the real viewer, started again and again under openbox:
a step whose lines run past its listing shows its error box when walked to,
and the next start opens the lesson at step 1 without a box; a remembered step
that cannot be shown any more is said once at the start, in a box the keyboard
closes; a lesson opened
through a symbolic link to its folder and through the folder itself is one
lesson with one step; the memory file is the user's alone; a folder or a named
pipe given as the lesson is refused on the command line with its reason."""
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile

exe, gui = sys.argv[1], sys.argv[2]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402
from session import labels, shows, ended, message_boxes  # noqa: E402

home = tempfile.mkdtemp(prefix="parvolino-e2e-")
state = os.path.join(home, "stato")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
           XDG_STATE_HOME=state, HOME=home)
memory = os.path.join(state, "Parvolino", "Parvolino", "riprendi.json")
folder = os.path.join(home, "lezioni")
os.makedirs(folder)
bindir = os.path.dirname(os.path.abspath(exe))
for ext in ("dbf", "dbt", "Pas"):
    shutil.copy(os.path.join(bindir, "LEZ1." + ext), folder)
lesson = os.path.join(folder, "LEZ1.dbf")
# Three lines: step 11 (lines 46 on) runs past the listing, step 12 has no code.
with open(os.path.join(folder, "LEZ1.Pas"), "wb") as f:
    f.write(b"unit Unit1;\r\n\r\ninterface\r\n")
# A lesson whose Unit file is whole, in a folder reached also through a link.
others = os.path.join(home, "altre")
os.makedirs(others)
for ext in ("dbf", "dbt", "Pas"):
    shutil.copy(os.path.join(bindir, "LEZ2." + ext), others)
second = os.path.join(others, "LEZ2.dbf")
link = os.path.join(home, "collegamento")
os.symlink("altre", link)


def box_texts(box):
    return [n.name for n in ax.find_all(box["node"], role="label")]


def remembered():
    with open(memory, encoding="utf-8") as f:
        data = json.load(f)
    return {e["lezione"]: e["passo"] for e in data["lezioni"]}


def start(*args):
    return ax.launch([exe, *args], name="Parvolino", env=env, timeout=30, cwd="/")


def press(application, name):
    ax.click(ax.need(application, role="push button", name=name, showing=True, timeout=10))


wm = session.start_openbox()
proc = None
try:
    # 1. Walked to the step that runs past its listing: the designed box, once.
    proc, app = start(lesson)
    check("the lesson opens at step 1", shows(app, "1 di 12", "LEZ1.dbf "), labels(app))
    press(app, "Ultimo passo")
    check("the last step has no code and shows well", shows(app, "12 di 12"), labels(app))
    press(app, "Passo precedente")
    try:
        ax.wait_for(lambda: message_boxes(app), 10, what="the error box")
    except ax.AxError:
        pass
    boxes = message_boxes(app)
    check("walking to step 11 shows its error box",
          len(boxes) == 1 and any("List index out of bounds" in t for t in box_texts(boxes[0])),
          [box_texts(b) for b in boxes])
    ax.key("Return")
    try:
        ax.wait_for(lambda: not message_boxes(app), 10, what="the box closed")
    except ax.AxError:
        pass
    check("Enter closes the box", not message_boxes(app), [box_texts(b) for b in message_boxes(app)])
    check("the counter shows step 11", shows(app, "11 di 12"), labels(app))
    proc.terminate()
    check("SIGTERM ends the program in order", ended(proc) == 0)
    mode = stat.S_IMODE(os.stat(memory).st_mode)
    check("the memory file is the user's alone", mode == 0o600, oct(mode))
    check("the failing step is not kept", remembered().get(lesson) == 1, remembered())

    # 2. The next start opens the last lesson at step 1, with no box.
    proc, app = start()
    check("the next start opens the lesson at step 1", shows(app, "1 di 12", "LEZ1.dbf "), labels(app))
    check("no error box greets the learner", not message_boxes(app), [box_texts(b) for b in message_boxes(app)])
    proc.terminate()
    ended(proc)

    # 3. Through a symbolic link to the folder it is the same lesson.
    proc, app = start(second)
    check("the second lesson opens at step 1", shows(app, "1 di 15", "LEZ2.dbf "), labels(app))
    press(app, "Passo successivo")
    press(app, "Passo successivo")
    check("moved to step 3", shows(app, "3 di 15"), labels(app))
    proc.terminate()
    ended(proc)
    proc, app = start(os.path.join(link, "LEZ2.dbf"))
    check("opened through a linked folder, at its step", shows(app, "3 di 15", "LEZ2.dbf "), labels(app))
    press(app, "Passo successivo")
    check("moved to step 4", shows(app, "4 di 15"), labels(app))
    proc.terminate()
    ended(proc)
    check("kept under the lesson's resolved path", remembered().get(os.path.realpath(second)) == 4, remembered())
    proc, app = start(second)
    check("opened through its folder, at the step left through the link", shows(app, "4 di 15"), labels(app))
    check("no error box on the way", not message_boxes(app), [box_texts(b) for b in message_boxes(app)])
    proc.terminate()
    ended(proc)

    # 4. The Unit file shrinks under the step remembered: the next start says
    # so once, in a box that Enter closes, and shows step 1; the start after
    # it opens at step 1 without a box.
    with open(os.path.join(others, "LEZ2.Pas"), "wb") as f:
        f.write(b"unit Studenti;\r\n")
    proc, app = start()
    try:
        ax.wait_for(lambda: message_boxes(app), 30, what="the error box")
    except ax.AxError:
        pass
    boxes = message_boxes(app)
    check("the start says once that the step cannot be shown",
          len(boxes) == 1 and any("List index out of bounds (15)" in t for t in box_texts(boxes[0])),
          [box_texts(b) for b in boxes])
    ax.key("Return")
    try:
        ax.wait_for(lambda: not message_boxes(app), 10, what="the box closed")
    except ax.AxError:
        pass
    check("Enter closes the start's box", not message_boxes(app), [box_texts(b) for b in message_boxes(app)])
    check("the lesson shows step 1", shows(app, "1 di 15", "LEZ2.dbf "), labels(app))
    proc.terminate()
    ended(proc)
    proc, app = start()
    check("the start after opens at step 1", shows(app, "1 di 15", "LEZ2.dbf "), labels(app))
    check("without a box", not message_boxes(app), [box_texts(b) for b in message_boxes(app)])
    proc.terminate()
    ended(proc)
    proc = None

    # 5. What is no lesson table is refused on the command line with its reason.
    os.mkdir(os.path.join(home, "CARTELLA.dbf"))
    os.mkfifo(os.path.join(home, "ATTESA.dbf"))
    for name, reason in (("CARTELLA.dbf", "è una cartella, non un file"),
                         ("ATTESA.dbf", "non è un file normale ma una pipe con nome")):
        run = subprocess.run([exe, os.path.join(home, name)], env=env, cwd="/", capture_output=True, text=True,
                             timeout=60)
        check("%s is refused with its reason" % name, run.returncode != 0 and reason in run.stderr,
              (run.returncode, run.stderr))
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
    wm.terminate()
    shutil.rmtree(home, ignore_errors=True)

finish()
