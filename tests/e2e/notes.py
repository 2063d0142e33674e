"""The notes typed in the real viewer survive its end and come back at the next
start: typed with real keys, the program ended by SIGTERM, started again; then
more typed and the program left by its exit button. Then a lesson's notes are
typed and the lesson closed from the File menu with real keys: the notes typed
with no lesson come back, the lesson's are kept, and the next start opens no
lesson."""
import glob
import os
import shutil
import sys
import tempfile
import time

exe, gui = sys.argv[1], sys.argv[2]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402
from session import labels, ended  # noqa: E402


home = tempfile.mkdtemp(prefix="parvolino-e2e-")
data = os.path.join(home, "data")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=data, HOME=home)
# Kept after the run, to look at.
shots = tempfile.mkdtemp(prefix="parvolino-notes-")
kept = os.path.join(data, "Parvolino", "Parvolino", "note", "senza-lezione.txt")
wm = session.start_openbox()


def notes_editor(app):
    """The notes editor: the one editable text shown once the panels are out."""
    return ax.find(app, role="text", showing=True, pred=lambda n: "editable" in ax.states(n), timeout=20)


def read_kept():
    try:
        with open(kept, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        return "<%s>" % e


proc = None
try:
    proc, app = ax.launch([exe], name="Parvolino", env=env, timeout=20)
    memo = notes_editor(app)
    check("notes editor found", memo is not None)
    if memo is not None:
        ax.click(memo)
        ax.wait_for(lambda: "focused" in ax.states(memo), timeout=5, what="notes editor focused")
        ax.type_text("nota e2e")
        ax.wait_for(lambda: ax.text_of(memo) == "nota e2e", timeout=5, what="text typed")
        # Ended before the typing pause is over.
        proc.terminate()
        status = ended(proc)
        check("SIGTERM ends the program in order", status == 0, status)
        check("SIGTERM keeps the notes typed", read_kept() == "nota e2e", read_kept())
        check("the notes folder is the user's alone",
              os.stat(os.path.dirname(kept)).st_mode & 0o777 == 0o700, oct(os.stat(os.path.dirname(kept)).st_mode))

        proc, app = ax.launch([exe], name="Parvolino", env=env, timeout=20)
        memo = notes_editor(app)
        check("notes come back at the next start", memo is not None and ax.text_of(memo) == "nota e2e",
              memo and ax.text_of(memo))
        if memo is not None:
            ax.click(memo)
            ax.wait_for(lambda: "focused" in ax.states(memo), timeout=5, what="notes editor focused")
            ax.key("ctrl+End")
            ax.type_text(" due")
            ax.wait_for(lambda: ax.text_of(memo) == "nota e2e due", timeout=5, what="text typed")
            ax.press(ax.need(app, role="push button", name="Esci", showing=True))
            status = ended(proc)
            check("the exit button ends the program", status == 0, status)
            check("the exit button keeps the notes typed", read_kept() == "nota e2e due", read_kept())
            check("the notes file is the user's alone", os.stat(kept).st_mode & 0o777 == 0o600,
                  oct(os.stat(kept).st_mode))

    # A lesson's notes, then "Chiudi lezione" (last in the File menu: F10, Up).
    folder = os.path.join(home, "lezioni")
    os.makedirs(folder)
    bindir = os.path.dirname(os.path.abspath(exe))
    for ext in ("dbf", "dbt", "Pas"):
        shutil.copy(os.path.join(bindir, "LEZ1." + ext), folder)
    proc, app = ax.launch([exe, os.path.join(folder, "LEZ1.dbf")], name="Parvolino", env=env, timeout=20)
    try:
        ax.wait_for(lambda: "LEZ1.dbf " in labels(app), timeout=20, what="lesson name shown")
        memo = notes_editor(app)
        check("a lesson's notes start empty", memo is not None and ax.text_of(memo) == "", memo and ax.text_of(memo))
        ax.click(memo)
        ax.wait_for(lambda: "focused" in ax.states(memo), timeout=5, what="notes editor focused")
        ax.type_text("nota della lezione")
        ax.wait_for(lambda: ax.text_of(memo) == "nota della lezione", timeout=5, what="text typed")
        ax.key("F10")
        time.sleep(0.5)
        ax.key("Up")
        ax.key("Return")
        ax.wait_for(lambda: "LEZ1.dbf " not in labels(app), timeout=10, what="lesson closed")
        check("Chiudi lezione shows the notes typed with no lesson",
              ax.wait_for(lambda: ax.text_of(memo) == "nota e2e due", timeout=10, what="no-lesson notes"),
              ax.text_of(memo))
        ax.screenshot(os.path.join(shots, "chiudi-lezione.png"))
        lesson_files = glob.glob(os.path.join(os.path.dirname(kept), "LEZ1-*.txt"))
        check("the lesson's notes are kept in a file named after it", len(lesson_files) == 1,
              os.listdir(os.path.dirname(kept)))
        if lesson_files:
            with open(lesson_files[0], encoding="utf-8") as f:
                check("the lesson's notes file holds them", f.read() == "nota della lezione")
    except ax.AxError as e:
        check("Chiudi lezione from the File menu", False, e)
    ax.press(ax.need(app, role="push button", name="Esci", showing=True))
    check("the exit button ends the program", ended(proc) == 0)
    proc, app = ax.launch([exe], name="Parvolino", env=env, timeout=20)
    memo = notes_editor(app)
    check("after Chiudi lezione the next start shows the notes with no lesson",
          memo is not None and ax.text_of(memo) == "nota e2e due", memo and ax.text_of(memo))
    time.sleep(3)
    check("and opens no lesson", "LEZ1.dbf " not in labels(app), labels(app))
finally:
    if proc is not None and proc.poll() is None:
        proc.terminate()
        ended(proc)
    wm.terminate()

print("screenshots in", shots)
finish()
