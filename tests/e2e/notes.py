"""The notes typed in the real viewer survive its end and come back at the next
start: typed with real keys, the program ended by SIGTERM, started again; then
more typed and the program left by its exit button."""
import os
import subprocess
import sys
import tempfile
import time

exe, gui = sys.argv[1], sys.argv[2]
sys.path.insert(0, gui)
import ax  # noqa: E402

from checks import check, finish  # noqa: E402


home = tempfile.mkdtemp(prefix="parvolino-e2e-")
data = os.path.join(home, "data")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=data, HOME=home)
kept = os.path.join(data, "Parvolino", "Parvolino", "note", "senza-lezione.txt")
wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                             "wait-for-wm.sh")], check=True)


def notes_editor(app):
    """The notes editor: the one editable text shown once the panels are out."""
    return ax.find(app, role="text", showing=True, pred=lambda n: "editable" in ax.states(n), timeout=20)


def read_kept():
    try:
        with open(kept, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        return "<%s>" % e


def ended(proc):
    try:
        return proc.wait(timeout=15)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return "running"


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
finally:
    if proc is not None and proc.poll() is None:
        proc.terminate()
        ended(proc)
    wm.terminate()

finish()
