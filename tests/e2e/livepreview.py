"""Live preview in the real viewer, under openbox: a bundled lesson is shown
at its third step, then rebuilt with parvolino-lesson from a changed source
while its Unit file is saved anew, as an editor saves (a new file renamed over
the old). Read through the accessibility bus, the step shown has its new
caption, description and listing lines, still at the same step, with no error
box. Then the table is damaged for good: the notes' status bar says that the
lesson was not read again, and a screen reader hears it as a notification."""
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
import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

from checks import check, finish  # noqa: E402
from session import labels, comes_true, shows  # noqa: E402

bindir = os.path.dirname(os.path.abspath(exe))
# The lesson tool: as the build names it (PARVOLINO_LESSON), else beside the viewer as installed.
tool = os.environ.get("PARVOLINO_LESSON") or os.path.join(bindir, "parvolino-lesson")
home = tempfile.mkdtemp(prefix="parvolino-e2e-")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
           HOME=home)
folder = os.path.join(home, "lezione in corso")
os.makedirs(folder)
for name in ("LEZ1.dbf", "LEZ1.dbt", "LEZ1.Pas"):
    shutil.copy(os.path.join(bindir, name), folder)
lesson = os.path.join(folder, "LEZ1.dbf")
unit = os.path.join(folder, "LEZ1.Pas")

wm = session.start_openbox()


def description(application, start):
    """The read-only text shown that begins with start, or None."""
    return ax.find(application, role="text", showing=True,
                   pred=lambda n: "editable" not in ax.states(n) and ax.text_of(n).startswith(start))


def listing(application):
    return ax.find(application, role="list", showing=True,
                   pred=lambda n: any("unit Unit1" in i for i in ax.items(n)[:3]), timeout=10)


def selected(application):
    node = listing(application)
    return [] if node is None else ax.selected_items(node)


# The names of the notifications that appear, as a screen reader hears them.
heard = []


def listen(event):
    try:
        if event.detail1 and event.source.getRoleName() == "notification":
            heard.append(event.source.name)
    except GLib.GError:
        pass


def pump(seconds):
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(0.02)


def error_boxes(application):
    return [w["title"] for w in ax.windows(application, showing_only=True) if w["role"] in ("dialog", "alert")]


proc = None
try:
    proc, app = ax.launch([exe, lesson], name="Parvolino", env=env, timeout=30, cwd="/")
    check("the lesson opens at its first step", shows(app, "1 di 12", "LEZ1.dbf "), labels(app))
    nxt = ax.need(app, role="push button", name="Passo successivo", showing=True, timeout=10)
    ax.press(nxt)
    shows(app, "2 di 12", timeout=10)
    ax.press(nxt)
    check("third step shown", shows(app, "3 di 12", "La clausola uses"), labels(app))
    check("its description is shown", description(app, "Con uses diciamo") is not None)
    before = selected(app)
    check("its lines are selected", len(before) == 3 and before[-1].endswith("StdCtrls;"), before)
    ax.screenshot(os.path.join(home, "prima.png"))

    # The author changes the third step and its lines, rebuilds the lesson
    # with the tool and saves the Unit file.
    source = subprocess.run([tool, "print", lesson], capture_output=True, text=True, check=True).stdout
    changed = (source.replace("didascalia: La clausola uses", "didascalia: La clausola uses, riscritta")
                     .replace("| Con uses diciamo", "| Anteprima: con uses diciamo")
                     .replace("|   StdCtrls;", "|   StdCtrls, ExtCtrls;"))
    check("the source printed holds the third step", changed.count("riscritta") == 1
          and "Anteprima: con uses" in changed and "ExtCtrls" in changed)
    with open(os.path.join(home, "LEZ1.lesson"), "w", encoding="utf-8") as f:
        f.write(changed)
    with open(unit, "rb") as f:
        text = f.read()
    check("the Unit file holds the step's last line", text.count(b"  StdCtrls;") == 1)
    with open(unit + ".nuovo", "wb") as f:
        f.write(text.replace(b"  StdCtrls;", b"  StdCtrls, ExtCtrls;"))
    os.replace(unit + ".nuovo", unit)
    built = subprocess.run([tool, "build", os.path.join(home, "LEZ1.lesson"), lesson], capture_output=True,
                           text=True)
    check("the lesson tool rebuilds the lesson", built.returncode == 0, built.stderr)

    check("the new caption is shown, at the same step",
          shows(app, "3 di 12", "La clausola uses, riscritta", "LEZ1.dbf "), labels(app))
    check("the new description is shown",
          comes_true(lambda: description(app, "Anteprima: con uses diciamo") is not None))
    check("the listing shows the new lines, the step's lines selected",
          comes_true(lambda: len(selected(app)) == 3 and selected(app)[-1].endswith("StdCtrls, ExtCtrls;")),
          selected(app))
    check("the selection is the same step's lines", [s[:7] for s in selected(app)] == [s[:7] for s in before],
          (before, selected(app)))
    check("no error box", not error_boxes(app), error_boxes(app))
    ax.screenshot(os.path.join(home, "dopo.png"))

    # The table is damaged and stays so: after its retries the viewer says
    # so in the notes' status bar, which a screen reader hears wherever the
    # focus is.
    pyatspi.Registry.registerEventListener(listen, "object:state-changed:showing")
    pump(0.5)
    del heard[:]
    with open(lesson, "r+b") as f:
        f.write(b"\x00" * 64)
    end = time.monotonic() + 20
    while not any(n.startswith("Lezione non aggiornata") for n in heard) and time.monotonic() < end:
        pump(0.2)
    pump(1.0)
    said = [n for n in heard if n.startswith("Lezione non aggiornata")]
    check("a screen reader hears once that the lesson was not read again", len(said) == 1, heard)
    check("and still no error box", not error_boxes(app), error_boxes(app))
    ax.screenshot(os.path.join(home, "danneggiata.png"))
    print("screenshots in", home)

    proc.terminate()
    check("the program ends in order", proc.wait(timeout=20) == 0)
    proc = None
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
    wm.terminate()

finish()
