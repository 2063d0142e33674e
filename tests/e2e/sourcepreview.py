"""A lesson source previewed in the real viewer, under openbox: `parvolino
LEZ1.lesson` shows the lesson built in the user's cache folder (nothing is
written beside the source); the source's caption of the second step is edited
and saved while that step is shown, and the new caption is read through the
accessibility bus, at the same step. Then the source is broken: the notes'
status bar names the file and line of the fault, and the step shown stays."""
import os
import shutil
import sys
import tempfile

exe, gui, src = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402
from session import labels, comes_true, shows  # noqa: E402

home = tempfile.mkdtemp(prefix="parvolino-e2e-")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
           XDG_CACHE_HOME=os.path.join(home, "cache"), HOME=home)
folder = os.path.join(home, "sorgenti della lezione")
os.makedirs(folder)
for name in ("LEZ1.lesson", "LEZ1.Pas"):
    shutil.copy(os.path.join(src, "samples", name), folder)
lesson = os.path.join(folder, "LEZ1.lesson")
with open(lesson, encoding="utf-8", newline="") as f:
    original = f.read()
caption = "La Unit e la sezione interface"
check("the sample's second step has its caption", original.count("didascalia: " + caption) == 1)


def save(text):
    """As editors save: a new file renamed over the old."""
    with open(lesson + ".nuovo", "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.replace(lesson + ".nuovo", lesson)


def notices(application):
    """The notifications shown: the notes' status bar's message among them."""
    return [n.name for n in ax.find_all(application, role="notification", showing=True)]


wm = session.start_openbox()
proc = None
try:
    proc, app = ax.launch([exe, lesson], name="Parvolino", env=env, timeout=30, cwd="/")
    check("the source opens at its first step", shows(app, "1 di 12", "LEZ1.dbf "), labels(app))
    nxt = ax.need(app, role="push button", name="Passo successivo", showing=True, timeout=10)
    ax.press(nxt)
    check("second step shown", shows(app, "2 di 12", caption), labels(app))
    check("nothing written beside the source", sorted(os.listdir(folder)) == ["LEZ1.Pas", "LEZ1.lesson"],
          os.listdir(folder))
    check("the table is in the user's cache folder",
          any(n.endswith(".dbf") for _, _, names in os.walk(os.path.join(home, "cache")) for n in names))

    save(original.replace("didascalia: " + caption, "didascalia: " + caption + ", in anteprima"))
    check("the edited caption is shown, at the same step",
          shows(app, "2 di 12", caption + ", in anteprima", timeout=20), labels(app))
    check("no error box", not session.message_boxes(app), session.message_boxes(app))
    ax.screenshot(os.path.join(home, "modificata.png"))

    broken = original.replace("didascalia: " + caption, "didascalia: " + caption + ", rotta")
    broken = broken.replace("riga: 0\n", "riga: zero\n", 1).replace("riga: 0\r\n", "riga: zero\r\n", 1)
    line = next(i for i, text in enumerate(broken.splitlines(), 1) if text.startswith("riga: zero"))
    save(broken)
    where = "%s, riga %d" % (lesson, line)
    check("the status bar says the file and line of the fault",
          comes_true(lambda: any(n.startswith(where) for n in notices(app)), timeout=20), (notices(app), where))
    check("the step shown stays", shows(app, "2 di 12", caption + ", in anteprima"), labels(app))
    check("still no error box", not session.message_boxes(app), session.message_boxes(app))
    ax.screenshot(os.path.join(home, "rotta.png"))
    print("screenshots in", home)

    proc.terminate()
    check("the program ends in order", proc.wait(timeout=20) == 0)
    proc = None
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
    wm.terminate()

finish()
