"""Notes typed in the real viewer while its data folder (a 1 MB tmpfs) is
full: the lesson's saved notes survive a switch to another lesson, the failure
is said in one box however many pauses follow, the text is written once there
is room; with the disk full again SIGTERM puts the notes in a copy in the
runtime folder and says where on standard error (SIGHUP at logout too), and
the exit button asks before leaving without them."""
import glob
import hashlib
import os
import signal
import subprocess
import sys
import tempfile
import time

exe, gui, home = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402
from session import labels, shows, ended, message_boxes  # noqa: E402

data = os.path.join(home, "data")
runtime = os.path.join(home, "run")
os.makedirs(runtime, mode=0o700)
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=data,
           XDG_STATE_HOME=os.path.join(home, "state"), XDG_RUNTIME_DIR=runtime, HOME=home)
notes = os.path.join(data, "Parvolino", "Parvolino", "note")
filler = os.path.join(data, "riempitivo")
# Kept after the run, to look at.
shots = tempfile.mkdtemp(prefix="parvolino-notesfulldisk-")


lez1 = session.copy_lesson(exe, "LEZ1", os.path.join(home, "lezioni"))
lez2 = session.copy_lesson(exe, "LEZ2", os.path.join(home, "lezioni"))


def notes_file(lesson):
    """The lesson's notes file: named after it, or (as earlier versions named
    it, still read) after the digest of its table's path alone."""
    files = glob.glob(os.path.join(notes, lesson + "-*.txt"))
    if len(files) == 1:
        return files[0]
    table = os.path.join(home, "lezioni", lesson + ".dbf")
    return os.path.join(notes, hashlib.sha1(table.encode()).hexdigest() + ".txt")


def kept(lesson):
    """The text of the lesson's notes file, or None while there is none."""
    try:
        with open(notes_file(lesson), encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None


def fill_disk():
    fd = os.open(filler, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
    try:
        while True:
            os.write(fd, b"\0" * 4096)
    except OSError:
        pass
    finally:
        os.close(fd)


def wait_boxes(application, count, timeout=15):
    try:
        ax.wait_for(lambda: len(message_boxes(application)) == count, timeout, what="%d message boxes" % count)
        return True
    except ax.AxError:
        return False


def box_text(application):
    return " ".join(n.name or "" for n in ax.find_all(application, role="label", showing=True))


def press_in_box(application, name):
    ax.press(ax.need(application, role="push button", name=name, showing=True, timeout=10))


def dismiss_boxes(application):
    for _ in range(10):
        if not message_boxes(application):
            return
        press_in_box(application, "OK")
        time.sleep(0.5)


def notes_editor(app):
    return ax.find(app, role="text", showing=True, pred=lambda n: "editable" in ax.states(n), timeout=20)


def type_in_notes(app, text):
    memo = notes_editor(app)
    ax.click(memo)
    ax.wait_for(lambda: "focused" in ax.states(memo), timeout=5, what="notes editor focused")
    ax.key("ctrl+End")
    before = ax.text_of(memo)
    ax.type_text(text)
    ax.wait_for(lambda: ax.text_of(memo) == before + text, timeout=10, what="text typed")
    return memo


def start(*args, **kw):
    return ax.launch([exe, *args], name="Parvolino", env=env, timeout=30, cwd="/", **kw)


wm = session.start_openbox()
proc = None
try:
    # 1. LEZ1's notes are saved, then the disk fills and more is typed.
    proc, app = start(lez1)
    check("the lesson opens", shows(app, "LEZ1.dbf "), labels(app))
    type_in_notes(app, "note di A")
    try:
        ax.wait_for(lambda: kept("LEZ1") == "note di A", 10, what="LEZ1's notes written")
        check("the notes are saved while there is room", True)
    except ax.AxError as e:
        check("the notes are saved while there is room", False, e)
    fill_disk()
    type_in_notes(app, " e altro")
    check("the full disk is said in a box", wait_boxes(app, 1), message_boxes(app))
    said = box_text(app)
    check("the box says the disk is full", "spazio esaurito" in said, said)
    ax.screenshot(os.path.join(shots, "disco-pieno.png"))
    press_in_box(app, "OK")
    check("the box closes", wait_boxes(app, 0), message_boxes(app))

    # 2. Four more pauses in typing: no other box.
    try:
        for word in (" uno", " due", " tre", " quattro"):
            type_in_notes(app, word)
            time.sleep(1.5)
        time.sleep(4)
        check("later pauses say nothing more", not message_boxes(app), message_boxes(app))
    except ax.AxError as e:
        check("later pauses say nothing more", False, (e, message_boxes(app)))

    # 3. Another lesson handed over: LEZ1's saved notes stay whole. (Any box
    # still open is closed first, as a user would before going on.)
    dismiss_boxes(app)
    later = subprocess.run([exe, lez2], env=env, cwd="/", capture_output=True, text=True, timeout=60)
    check("a second start hands LEZ2 over", later.returncode == 0, (later.returncode, later.stderr))
    # A box at the switch would hold the opening: it is counted and closed.
    seen = 0
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and "LEZ2.dbf " not in labels(app):
        if message_boxes(app):
            seen += 1
            dismiss_boxes(app)
        time.sleep(0.3)
    check("LEZ2 opens", "LEZ2.dbf " in labels(app), labels(app))
    check("the switch says nothing more", seen == 0, seen)
    memo = notes_editor(app)
    check("LEZ2's notes are shown (none)", memo is not None and ax.text_of(memo) == "", memo and ax.text_of(memo))
    time.sleep(2)
    check("LEZ1's saved notes are not emptied", kept("LEZ1") == "note di A", kept("LEZ1"))

    # 4. Room again: LEZ1's whole text is written within a few seconds.
    os.remove(filler)
    try:
        ax.wait_for(lambda: kept("LEZ1") == "note di A e altro uno due tre quattro", 15,
                    what="LEZ1's notes written once there is room")
        check("the unsaved text is written once there is room", True)
    except ax.AxError as e:
        check("the unsaved text is written once there is room", False, (e, kept("LEZ1")))
    check("no box when saving works again", not message_boxes(app), message_boxes(app))
    mode = os.stat(notes_file("LEZ1")).st_mode & 0o777
    check("the notes file is the user's alone", mode == 0o600, oct(mode))

    # 5. The disk full again, notes typed in LEZ2 and SIGTERM before the
    # pause: the program ends, the text is in a copy in the runtime folder.
    fill_disk()
    type_in_notes(app, "note di B")
    proc.terminate()
    t0 = time.monotonic()
    status = ended(proc)
    check("SIGTERM ends the program within seconds", status == 0 and time.monotonic() - t0 < 10,
          (status, time.monotonic() - t0))
    copies = glob.glob(os.path.join(runtime, "parvolino-note-LEZ2-*.txt"))
    check("SIGTERM puts the notes in a copy in the runtime folder", len(copies) == 1, os.listdir(runtime))
    if copies:
        with open(copies[0], encoding="utf-8") as f:
            check("the copy holds the notes", f.read() == "note di B")
        check("the copy is the user's alone", os.stat(copies[0]).st_mode & 0o777 == 0o600)
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()

errlog = os.path.join(home, "stderr.txt")
try:
    # 6. Started again on the full disk: the exit button asks, "Resta" keeps
    # the program; asked again, "Esci senza salvarle" ends it.
    with open(errlog, "w") as errfile:
        proc, app = start(lez2, stderr=errfile)
        check("the lesson opens again", shows(app, "LEZ2.dbf "), labels(app))
        type_in_notes(app, " ancora")
        ax.press(ax.need(app, role="push button", name="Esci", showing=True))
        check("the exit button asks", wait_boxes(app, 1), message_boxes(app))
        said = box_text(app)
        check("the question names the copy", runtime in said, said)
        ax.screenshot(os.path.join(shots, "uscita.png"))
        press_in_box(app, "Resta")
        check("Resta keeps the program", wait_boxes(app, 0) and proc.poll() is None, proc.poll())
        ax.press(ax.need(app, role="push button", name="Esci", showing=True))
        check("asked again", wait_boxes(app, 1), message_boxes(app))
        press_in_box(app, "Esci senza salvarle")
        check("leaving without the notes ends the program", ended(proc) == 0)
        # 7. The same again ended by SIGHUP, as at logout: standard error says
        # where the text went.
        proc, app = start(lez2, stderr=errfile)
        check("started once more", shows(app, "LEZ2.dbf "), labels(app))
        type_in_notes(app, " fine")
        proc.send_signal(signal.SIGHUP)
        check("SIGHUP ends it", ended(proc) == 0)
    with open(errlog, encoding="utf-8") as f:
        told = f.read()
    check("standard error names the copy", "sono in " + runtime in told, told)
    print("screenshots in", shots)
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
    wm.terminate()

finish()
