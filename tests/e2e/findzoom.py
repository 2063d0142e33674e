"""Finding text and zooming a panel in the real viewer, with real keys, on a
bundled lesson: the find bar on the unit listing counts the matches as the
listing's own text has them and walks them round with F3 and Shift+F3; the
search in the whole lesson goes to the step of the hit chosen; Ctrl+plus,
Ctrl+minus and Ctrl+0 size the listing and the size is kept for the next run."""
import os
import re
import sys
import tempfile

exe, gui, src = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402
from session import labels, comes_true, ended, focus  # noqa: E402

bindir = os.path.dirname(os.path.abspath(exe))
lesson = os.path.join(bindir, "LEZ1.dbf")
home = tempfile.mkdtemp(prefix="parvolino-e2e-")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"),
           XDG_DATA_HOME=os.path.join(home, "data"), HOME=home)
settings = os.path.join(home, "config", "Parvolino", "Parvolino", "registry.conf")
shots = os.path.join(home, "schermate")
os.makedirs(shots)


def unit_lines():
    """The Unit file's lines as the listing has them: a carriage return (and a
    line feed after it) ends a line."""
    with open(os.path.join(bindir, "LEZ1.Pas"), "rb") as f:
        text = f.read().decode("cp1252")
    return re.split(r"\r\n?", text.rstrip("\r\n"))


def count_in_lines(needle):
    needle = needle.lower()
    return sum(line.lower().count(needle) for line in unit_lines())


def first_step_with(needle):
    """The first step of the lesson's source whose caption, description or
    code holds needle, letter case ignored: its number, the first field that
    holds it, and how many times that field does."""
    with open(os.path.join(src, "samples", "LEZ1.lesson"), encoding="utf-8") as f:
        blocks = f.read().split("=== passo ")[1:]
    for block in blocks:
        fields = {"didascalia": [], "descrizione": [], "codice": []}
        current = None
        for line in block.splitlines()[1:]:
            if line.startswith("didascalia:"):
                fields["didascalia"].append(line[len("didascalia:"):].strip())
            elif line.rstrip() in ("descrizione:", "codice:"):
                current = line.rstrip()[:-1]
            elif line.startswith("|") and current:
                fields[current].append(line[2:])
            elif not line.startswith("|"):
                current = None
        for name in ("didascalia", "descrizione", "codice"):
            times = "\n".join(fields[name]).lower().count(needle.lower())
            if times:
                return int(block.split()[0]), name, times
    return None, None, 0


def zoom_of(panel):
    """The zoom kept for panel in the settings file, or None."""
    try:
        with open(settings, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return None
    section = None
    for line in text.splitlines():
        m = re.match(r"\[(.*)\]$", line.strip())
        if m:
            section = m.group(1)
            continue
        key, _, value = line.partition("=")
        full = ((section + "/") if section and section != "General" else "") + key.strip()
        if full.replace("\\", "/").endswith(panel + "/Zoom"):
            return value.strip()
    return None


def find_bar(app):
    return ax.find(app, name="Trova", showing=True, pred=lambda n: ax._role(n) not in ("text", "label"))


def bar_counter(app):
    bar = find_bar(app)
    if bar is None:
        return None
    names = [n for n in labels(bar) if n != "Trova:"]
    return names[0] if names else ""


def start():
    proc, app = ax.launch([exe, lesson], name="Parvolino", env=env, timeout=30, cwd=home)
    # The first start opens at step 1; a later one at the step the lesson was left at.
    ok = comes_true(lambda: any(re.fullmatch(r"\d+ di 12", name or "") for name in labels(app)), 30)
    check("the lesson is open", ok, labels(app))
    listing = ax.find(app, role="list", showing=True, timeout=20)
    check("the unit listing is shown", listing is not None)
    return proc, app, listing


wm = session.start_openbox()
proc = None
try:
    proc, app, listing = start()
    check("the listing takes the focus", focus(listing))

    # The find bar, on the listing.
    total = count_in_lines("form")
    ax.key("ctrl+f")
    edit = ax.find(app, role="text", name="Trova", showing=True, timeout=10)
    check("Ctrl+F opens the find bar", edit is not None)
    check("the find bar has the focus", edit is not None and comes_true(lambda: "focused" in ax.states(edit), 5))
    ax.type_text("FoRm")
    check("every match in the listing's lines is counted",
          comes_true(lambda: bar_counter(app) == "1 di %d" % total), (bar_counter(app), total))
    ax.key("F3")
    check("F3 goes to the next match", comes_true(lambda: bar_counter(app) == "2 di %d" % total),
          bar_counter(app))
    ax.key("shift+F3", "shift+F3")
    check("Shift+F3 goes round to the last match",
          comes_true(lambda: bar_counter(app) == "%d di %d" % (total, total)), bar_counter(app))
    ax.key("F3")
    check("F3 goes round to the first match", comes_true(lambda: bar_counter(app) == "1 di %d" % total),
          bar_counter(app))
    print("screenshot:", ax.screenshot(os.path.join(shots, "barra-trova.png")))
    ax.key("ctrl+a")
    ax.type_text("zzzz")
    check("no match is said", comes_true(lambda: bar_counter(app) == "Nessun risultato"), bar_counter(app))
    ax.key("Escape")
    check("Esc closes the find bar", comes_true(lambda: find_bar(app) is None))
    check("the focus goes back to the listing", comes_true(lambda: "focused" in ax.states(listing), 5))

    # The whole lesson. The pop-up is not on the accessibility bus (Qt leaves
    # pop-up windows out of it); what it does is seen on the windows.
    step, field, times = first_step_with("fclic")
    ax.key("ctrl+shift+f")
    print("screenshot:", ax.screenshot(os.path.join(shots, "tutta-la-lezione-vuota.png")))
    ax.type_text("fclic")
    ax.key("Return")
    check("Enter goes to the first hit's step", comes_true(lambda: "%d di 12" % step in labels(app)), labels(app))
    check("the find bar shows the hit in the step's %s" % field,
          comes_true(lambda: bar_counter(app) == "1 di %d" % times), (bar_counter(app), times))
    ax.key("Escape")
    check("Esc closes the find bar there", comes_true(lambda: find_bar(app) is None))

    # The listing's zoom.
    check("the listing takes the focus again", focus(listing))
    ax.key("ctrl+plus", "ctrl+plus")
    check("Ctrl+plus twice: 125%, kept", comes_true(lambda: zoom_of("PNL_UNIT") == "125"), zoom_of("PNL_UNIT"))
    print("screenshot:", ax.screenshot(os.path.join(shots, "zoom-125.png")))
    ax.key("ctrl+0")
    check("Ctrl+0: the designed size", comes_true(lambda: zoom_of("PNL_UNIT") == "100"), zoom_of("PNL_UNIT"))
    ax.key("ctrl+minus")
    check("Ctrl+minus: 90%", comes_true(lambda: zoom_of("PNL_UNIT") == "90"), zoom_of("PNL_UNIT"))
    check("other panels keep their size", zoom_of("PNL_CODICE") is None, zoom_of("PNL_CODICE"))
    proc.terminate()
    check("the program ends in order", ended(proc) == 0)

    # The next run starts from the kept zoom: one step down is 80%.
    proc, app, listing = start()
    check("the listing takes the focus", focus(listing))
    ax.key("ctrl+minus")
    check("the zoom is kept across runs", comes_true(lambda: zoom_of("PNL_UNIT") == "80"), zoom_of("PNL_UNIT"))
finally:
    if proc is not None and proc.poll() is None:
        proc.terminate()
        ended(proc)
    wm.terminate()

finish()
