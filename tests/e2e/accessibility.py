"""The real viewer as a screen reader meets it, under openbox: every window,
panel, button and display named in Italian with its role; the step counter,
the lesson name, the step's caption and the notes' status bar read with their
values, before and after a move; one spoken notice (a notification) for each
move, whichever way it is made; and the keys that reach the menus and the
panels, with the focus drawn only when it moved by keys."""
import os
import re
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

bindir = os.path.dirname(os.path.abspath(exe))
lesson = os.path.join(bindir, "LEZ1.dbf")
# The bundled lesson is built from its source: the captions are read there.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples", "LEZ1.lesson"),
          encoding="utf-8") as source:
    captions = [c.split(" #")[0].strip() for c in re.findall(r"^didascalia:(.*)$", source.read(), re.M)]
steps = len(captions)

home = tempfile.mkdtemp(prefix="parvolino-e2e-")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
           HOME=home)
wm = session.start_openbox()

# What a screen reader hears: the notifications that appear, and the names that change.
heard = []


def listen(event):
    try:
        source = event.source
        role = source.getRoleName()
        # Where a label stands: the status bar's texts are told apart by their place.
        where = (source.parent.getRoleName(), source.getIndexInParent()) \
            if role == "label" and source.parent is not None else None
        heard.append((event.type, role, source.name, event.detail1, where))
    except GLib.GError:
        pass


def pump(seconds):
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(0.02)


def notices():
    return [name for kind, role, name, shown, _ in heard
            if kind == "object:state-changed:showing" and role == "notification" and shown]


def focused_names(role):
    return [name for kind, r, name, on, _ in heard if kind == "object:state-changed:focused" and r == role and on]


def notices_after(move, timeout=10):
    """The notifications heard while `move` is made and in the second after the first."""
    del heard[:]
    move()
    end = time.monotonic() + timeout
    while not notices() and time.monotonic() < end:
        pump(0.1)
    pump(1.0)
    return notices()


def labelled(app, description):
    return ax.need(app, role="label", pred=lambda n: n.description == description, timeout=10)


def row(png, x, y, width):
    """The pixels of one screen row, as ImageMagick prints them."""
    out = subprocess.run(["convert", png, "-crop", "%dx1+%d+%d" % (width, x, y), "+repage", "-depth", "8",
                          "txt:-"], capture_output=True, text=True, check=True).stdout
    return re.findall(r"#[0-9A-Fa-f]{6}", out)


def top_edge(node, png):
    x, y, w, h = ax.extents(node)
    return row(png, x, y, w)


shots = tempfile.mkdtemp(prefix="parvolino-a11y-shots-")
proc = None
try:
    pyatspi.Registry.registerEventListener(listen, "object:state-changed:showing",
                                           "object:property-change:accessible-name",
                                           "object:state-changed:focused")
    proc, app = ax.launch([exe, lesson], name="Parvolino", env=env, timeout=30)
    counter = labelled(app, "Contatore dei passi")
    ax.wait_for(lambda: counter.name == "1 di %d" % steps, 30, what="the lesson opened")
    # The four panels float once the first arrangement is done.
    ax.wait_for(lambda: len([w for w in ax.windows(app, showing_only=True) if w["title"]]) >= 5, 30,
                what="the panels out")

    # Windows: named in Italian, a frame each (the about box, the splash, a dialog).
    wins = {w["title"]: w for w in ax.windows(app)}
    for title, role in [("Parvolino", "frame"), ("Codice da inserire", "frame"), ("Unit", "frame"),
                        ("Dettagli", "frame"), ("Manuale", "frame"), ("Informazioni su Parvolino", "dialog")]:
        check("window %r is a %s" % (title, role), title in wins and wins[title]["role"] == role,
              sorted((t, w["role"]) for t, w in wins.items()))
    check("no window of the program is unnamed", all(t for t in wins), sorted(wins))

    # Panels: a panel each, named by its caption, in its own floating window.
    for caption in ["Codice da inserire", "Unit", "Dettagli", "Manuale"]:
        window = wins.get(caption)
        panel = ax.find(window["node"], role="panel", name=caption) if window else None
        check("panel %r is a panel in its window" % caption, panel is not None)
        painted = sorted(b.name for b in ax.find_all(panel, role="push button", showing=True)) if panel else []
        check("panel %r shows its jump and menu buttons" % caption,
              painted[-2:] == ["Menu del pannello", "Riporta il pannello"], painted)

    # Buttons: every one named, the toolbar's and the navigator's by what they do.
    buttons = ax.find_all(app, role="push button")
    names = sorted(b.name for b in buttons)
    for name in ["File", "Apri lezione", "Informazioni su Parvolino", "Esci", "Primo passo",
                 "Passo precedente", "Passo successivo", "Ultimo passo", "Copia Codice"]:
        check("button %r" % name, name in names, names)
    check("no button is unnamed", all(names), names)
    check("the copy button shows on a step with code only", not ax.is_showing(
        ax.need(app, role="push button", name="Copia Codice")))

    # Displays: the counter, the lesson name and the step's caption are read with their values.
    name_label = labelled(app, "Nome della lezione")
    caption_label = labelled(app, "Titolo del passo")
    check("the step counter reads 1 di %d" % steps, counter.name == "1 di %d" % steps, counter.name)
    check("the lesson name reads LEZ1.dbf", name_label.name.strip() == "LEZ1.dbf", name_label.name)
    check("the step's caption reads the first caption", caption_label.name == captions[0], caption_label.name)
    for name, role in [("Codice da inserire", "text"), ("Descrizione", "text"), ("Note", "text"),
                       ("Listato della unit", "list")]:
        check("display %r is a %s" % (name, role), ax.find(app, role=role, name=name, showing=True) is not None)

    # The notes' status bar: four labels, read with their texts, updated as the notes change.
    bar = ax.need(app, role="status bar", name="Stato delle note")
    panels = ax.find_all(bar, role="label")
    check("the status bar has its four texts", len(panels) == 4, [p.name for p in panels])
    check("the status bar's last text is Salva", len(panels) == 4 and panels[3].name == "Salva",
          [p.name for p in panels])
    notes = ax.need(app, role="text", name="Note")
    del heard[:]
    ax.click(notes)
    ax.wait_for(lambda: "focused" in ax.states(notes), 10, what="the notes focused")
    ax.type_text("prima riga")
    ax.key("Return")
    ax.type_text("seconda")
    try:
        ax.wait_for(lambda: [p.name for p in ax.find_all(bar, role="label")][:3]
                    == ["Modificato", "Linee = 2", "Caratteri 19"], 10, what="the status bar after typing")
    except ax.AxError:
        pass
    # Lines end in a carriage return and a line feed, both counted.
    check("the status bar reads the notes' state, lines and characters",
          [p.name for p in ax.find_all(bar, role="label")]
          == ["Modificato", "Linee = 2", "Caratteri 19", "Salva"], [p.name for p in ax.find_all(bar, role="label")])
    check("each status text described", [p.description for p in ax.find_all(bar, role="label")]
          == ["Modifiche alle note", "Righe delle note", "Caratteri delle note", "Salva le note"])
    pump(0.5)
    changed = {where[1] for kind, role, _, _, where in heard if kind == "object:property-change:accessible-name"
               and role == "label" and where and where[0] == "status bar"}
    check("screen readers are told of the status bar's new texts", changed == {0, 1, 2}, changed)

    # Each move is spoken once: a button, a key, the go-to-step list, the last button.
    said = notices_after(lambda: ax.press(ax.need(app, role="push button", name="Passo successivo")))
    want = "Passo 2 di %d: %s" % (steps, captions[1])
    check("the next button is announced once: %r" % want, said == [want], said)
    check("the counter reads the new step", counter.name == "2 di %d" % steps, counter.name)
    check("the caption reads the new step's", caption_label.name == captions[1], caption_label.name)

    ax.click(notes)
    ax.wait_for(lambda: "focused" in ax.states(notes), 10, what="the notes focused")
    said = notices_after(lambda: ax.key("alt+Right"))
    want = "Passo 3 di %d: %s" % (steps, captions[2])
    check("Alt+Right is announced once: %r" % want, said == [want], said)

    def go_to_five():
        ax.key("ctrl+g")
        # A pop-up is not among the program's windows on the bus: a screen
        # reader meets it as the focus moves into it.
        ax.wait_for(lambda: pump(0.1) or "Filtro dei passi" in focused_names("text"), 10, what="the go-to-step list")
        ax.type_text("5")
        ax.key("Return")
    said = notices_after(go_to_five)
    want = "Passo 5 di %d: %s" % (steps, captions[4])
    check("the go-to-step list is announced once: %r" % want, said == [want], said)

    said = notices_after(lambda: ax.press(ax.need(app, role="push button", name="Ultimo passo")))
    want = "Passo %d di %d: %s" % (steps, steps, captions[-1])
    check("the last button is announced once: %r" % want, said == [want], said)
    check("the counter reads the last step", counter.name == "%d di %d" % (steps, steps), counter.name)

    # The keyboard: F6 walks the panels with a frame round the focused control,
    # which a mouse click takes away.
    code = ax.need(app, role="text", name="Codice da inserire")
    listing = ax.need(app, role="list", name="Listato della unit")
    ax.click(notes)
    ax.wait_for(lambda: "focused" in ax.states(notes), 10, what="the notes focused by the mouse")
    pump(0.5)
    mouse = ax.screenshot(os.path.join(shots, "mouse.png"))
    code_plain, listing_plain, notes_plain = top_edge(code, mouse), top_edge(listing, mouse), top_edge(notes, mouse)

    ax.key("F6")
    ax.wait_for(lambda: "focused" in ax.states(code), 10, what="F6 to the code to insert")
    pump(0.5)
    shot = ax.screenshot(os.path.join(shots, "f6-code.png"))
    check("F6 moves to the code to insert, framed", top_edge(code, shot) != code_plain)
    check("the notes lose the frame they never had", top_edge(notes, shot) == notes_plain)

    ax.key("F6")
    ax.wait_for(lambda: "focused" in ax.states(listing), 10, what="F6 to the unit listing")
    pump(0.5)
    shot = ax.screenshot(os.path.join(shots, "f6-listing.png"))
    check("F6 again moves to the unit listing, framed", top_edge(listing, shot) != listing_plain)
    check("the frame leaves the code to insert", top_edge(code, shot) == code_plain)

    ax.key("shift+F6")
    ax.wait_for(lambda: "focused" in ax.states(code), 10, what="Shift+F6 back to the code")
    pump(0.5)
    framed = top_edge(code, ax.screenshot(os.path.join(shots, "shift-f6.png")))
    check("Shift+F6 moves back, framed", framed != code_plain)

    ax.click(notes)
    ax.wait_for(lambda: "focused" in ax.states(notes), 10, what="the notes focused by the mouse again")
    pump(0.5)
    shot = ax.screenshot(os.path.join(shots, "mouse-again.png"))
    check("a mouse click takes the frame away", top_edge(code, shot) == code_plain
          and top_edge(notes, shot) == notes_plain)

    # The menus: F10 the File menu, Shift+F10 and the Menu key the context
    # menu, Ctrl+F10 the panel's menu. A screen reader meets a menu as its
    # items take the focus: walked with the arrow keys, each says every entry.
    def walk_menu(key):
        del heard[:]
        ax.key(key)
        pump(0.5)
        walked = []
        for _ in range(12):
            ax.key("Down")
            pump(0.3)
            now = focused_names("menu item")
            if now and now[-1] in walked:
                break
            if now:
                walked.append(now[-1])
        ax.key("Escape")
        pump(0.3)
        return walked
    file_menu = walk_menu("F10")
    check("F10 drops the File menu down, every entry reached",
          file_menu == ["Apri Lezione", "Help", "About", "Disponi Icone", "Esci", "Chiudi lezione"], file_menu)
    context = walk_menu("shift+F10")
    check("Shift+F10 opens the notes' context menu, every entry reached",
          context == ["Taglia", "Copia", "Incolla", "Seleziona Tutto ", "Salva"], context)
    check("the Menu key opens the context menu", walk_menu("Menu") == context)
    panel_menu = walk_menu("ctrl+F10")
    check("Ctrl+F10 opens the panel's menu, every entry reached",
          [n.split("\t")[0] for n in panel_menu] == ["Seleziona Tutto ", "Salva", "Tipo di Carattere", "Sfondo"],
          panel_menu)

    # The open-lesson pop-up from the keyboard: F10, its first entry; its list
    # has the focus, and F6 leaves it (it closes as it loses the focus).
    def popup_shown():
        return [w for w in ax.windows(app, showing_only=True) if w["title"] == "Apri lezione"]
    ax.key("F10")
    pump(0.5)
    ax.key("Down")
    pump(0.3)
    ax.key("Return")
    try:
        ax.wait_for(popup_shown, 10, what="the open-lesson pop-up")
        lessons = ax.need(app, role="list", name="Lezioni", showing=True)
        ax.wait_for(lambda: "focused" in ax.states(lessons), 10, what="the lesson list focused")
        check("F10 then Enter opens the open-lesson pop-up, its list focused", True)
    except ax.AxError as e:
        check("F10 then Enter opens the open-lesson pop-up, its list focused", False, e)
    ax.key("F6")
    try:
        ax.wait_for(lambda: not popup_shown(), 10, what="the pop-up closed")
        check("F6 leaves the open-lesson pop-up", True)
    except ax.AxError as e:
        check("F6 leaves the open-lesson pop-up", False, e)
    print("screenshots in", shots)
finally:
    if proc is not None and proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            proc.kill()
    wm.terminate()

finish()
