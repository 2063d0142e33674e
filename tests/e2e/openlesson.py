"""The open-lesson pop-up's section below the program's folder, used from the
keyboard under openbox: Tab from the designed list reaches it; a lesson of the
user's lessons folder and one of the system's open with Enter; the recent
lessons come back with their step and a lesson that is gone is greyed; the
button "Altra lezione…" opens a file chooser in which a table anywhere is
typed and opened, a lesson table or a lesson source."""
import os
import shutil
import subprocess
import sys
import tempfile

exe, gui = sys.argv[1], sys.argv[2]
src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402
import pyatspi  # noqa: E402

from checks import check, finish  # noqa: E402
from session import labels, shows  # noqa: E402


home = tempfile.mkdtemp(prefix="parvolino-e2e-")
shots = tempfile.mkdtemp(prefix="parvolino-openlesson-")
system = os.path.join(home, "sistema")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
           XDG_STATE_HOME=os.path.join(home, "stato"), XDG_DATA_DIRS=system, HOME=home)
own = session.copy_lesson(exe, "LEZ1", os.path.join(home, "data", "Parvolino", "lezioni"), "Mia")
shared = session.copy_lesson(exe, "LEZ2", os.path.join(system, "parvolino", "lezioni"), "Comune")
elsewhere = session.copy_lesson(exe, "LEZ1", os.path.join(home, "altrove"), "Terza")


def open_popup(application):
    """A real click on the open button; the pop-up's window and its section's list."""
    ax.click(ax.need(application, role="push button", name="Apri lezione", showing=True, timeout=20))
    popup = ax.wait_for(lambda: [w["node"] for w in ax.windows(application, showing_only=True)
                                 if w["title"] == "Apri lezione"] or None, 10, what="the open-lesson pop-up")[0]
    section = ax.need(popup, role="list", name="Altre lezioni", showing=True, timeout=10)
    # Keys go to the pop-up once its designed list has the focus.
    ax.wait_for(lambda: popup.getState().contains(pyatspi.STATE_ACTIVE) or None, 10, what="the pop-up active")
    ax.wait_for(lambda: [n for n in ax.find_all(popup, pred=lambda n: n.getState().contains(pyatspi.STATE_FOCUSED))
                         if n.name not in ("Altre lezioni",)] or None, 10, what="the focus in the pop-up")
    return popup, section


def focused_name(application):
    found = ax.find_all(application, pred=lambda n: n.getState().contains(pyatspi.STATE_FOCUSED))
    return [n.name for n in found]


wm = session.start_openbox()
proc = None
try:
    proc, app = ax.launch([exe], name="Parvolino", env=env, timeout=30, cwd="/")
    ax.wait_for(lambda: [w for w in ax.windows(app, showing_only=True)
                         if w["title"] == "Informazioni su Parvolino"] == [] or None, 20, what="the splash to close")

    # 1. The user's folder and the system's, each under its heading.
    popup, section = open_popup(app)
    rows = [r.strip() for r in ax.items(section)]
    check("the section lists the user's and the system's lessons",
          rows == ["Le mie lezioni", "Mia", "Lezioni per tutti", "Comune"], rows)
    # Tab leaves the designed list for the section; Down skips the heading.
    ax.key("Tab")
    ax.key("Home")
    ax.key("Down")
    ax.key("Return")
    check("Enter on the user's lesson opens it", shows(app, "1 di 12", "Mia.dbf "), labels(app))

    # 2. The recent lesson is listed with its step; the system's lesson by keys.
    ax.click(ax.need(app, role="push button", name="Passo successivo", showing=True, timeout=10))
    check("moved to step 2", shows(app, "2 di 12"), labels(app))
    popup, section = open_popup(app)
    rows = [r.strip() for r in ax.items(section)]
    check("the recent lesson comes first, with the step it was left at",
          rows[:2] == ["Lezioni recenti", "Mia · 2 di 12"], rows)
    ax.key("Tab")
    ax.key("End")
    ax.key("Return")
    check("Enter on the system's lesson opens it", shows(app, "1 di 15", "Comune.dbf "), labels(app))

    # 3. "Altra lezione…": Tab twice, Space, the path typed in the chooser.
    popup, section = open_popup(app)
    ax.key("Tab")
    ax.key("Tab")
    check("a second Tab reaches the chooser's button", "Altra lezione…" in focused_name(app), focused_name(app))
    ax.key("space")
    dialog = ax.wait_for(lambda: [w for w in ax.windows(app, showing_only=True)
                                  if w["title"] == "Altra lezione"] or None, 10, what="the file chooser")
    check("the chooser stands alone: the pop-up has closed",
          not [w for w in ax.windows(app, showing_only=True) if w["title"] == "Apri lezione"])
    ax.type_text(elsewhere)
    ax.key("Return")
    check("the chosen table opens", shows(app, "1 di 12", "Terza.dbf "), labels(app))

    # 3b. A lesson source, typed the same way: built and opened, with the Unit
    # file that stands beside it.
    drafts = os.path.join(home, "bozze")
    os.makedirs(drafts)
    shutil.copy(os.path.join(src, "samples", "LEZ2.lesson"), os.path.join(drafts, "Bozza.lesson"))
    shutil.copy(os.path.join(src, "samples", "LEZ2.Pas"), os.path.join(drafts, "Bozza.Pas"))
    popup, section = open_popup(app)
    ax.key("Tab")
    ax.key("Tab")
    ax.key("space")
    ax.wait_for(lambda: [w for w in ax.windows(app, showing_only=True) if w["title"] == "Altra lezione"] or None,
                10, what="the file chooser")
    ax.type_text(os.path.join(drafts, "Bozza.lesson"))
    ax.key("Return")
    check("a lesson source opens as its table", shows(app, "1 di 15", "Bozza.dbf "), labels(app))
    listing = ax.find(app, role="list", name="Listato della unit", showing=True, timeout=10)
    first = ax.items(listing)[:1] if listing else []
    check("its Unit file is listed", first and first[0].startswith("{   0}"), first)

    # 4. A recent lesson that is gone is listed greyed.
    for ext in ("dbf", "dbt", "Pas"):
        os.remove(elsewhere[:-3] + ext)
    popup, section = open_popup(app)
    gone = [n for n in ax.find_all(section, role="list item") if n.name.strip().startswith("Terza")]
    check("the lesson gone is still listed", len(gone) == 1, ax.items(section))
    if gone:
        check("a screen reader is told that the lesson is gone", gone[0].name.endswith(", non trovata"),
              gone[0].name)
    ax.screenshot(os.path.join(shots, "apri-lezione.png"))
    ax.key("Escape")
finally:
    if proc is not None and proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(15)
        except subprocess.TimeoutExpired:
            proc.kill()
    wm.terminate()
    shutil.rmtree(home, ignore_errors=True)

print("screenshot of the pop-up in", shots)
finish()
