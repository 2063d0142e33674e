"""The installed package, from outside: its files in the scratch root, then the
viewer started through /usr/bin/parvolino under openbox, read through the
accessibility bus and the X window properties, driven with real clicks.
Usage: package.py ROOT VERSION DESKTOP_HELPERS SOURCE_DIR"""
import glob
import os
import re
import stat
import subprocess
import sys
import tempfile

root, version, gui, src = sys.argv[1:5]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402


def inroot(path):
    return os.path.join(root, path.lstrip("/"))


# The files.
program_dir = inroot("/usr/lib/parvolino")
for command in ("parvolino", "parvolino-lesson"):
    link = inroot("/usr/bin/" + command)
    check("/usr/bin/%s leads to the program's folder" % command,
          os.path.islink(link) and os.path.realpath(link) == os.path.join(program_dir, command),
          os.path.realpath(link))
    check("the program's %s is executable" % command,
          os.access(os.path.join(program_dir, command), os.X_OK))

lessons = sorted(os.path.splitext(os.path.basename(p))[0] for p in glob.glob(os.path.join(src, "samples", "*.lesson")))
expected = {"Help.RTF"} | {n + ext for n in lessons for ext in (".dbf", ".dbt", ".Pas")}
present = set(os.listdir(program_dir)) - {"parvolino", "parvolino-lesson"}
check("the program's folder holds the bundled lessons, their Unit files and Help.RTF",
      present == expected, sorted(present ^ expected))
for path in ["/usr/share/applications/parvolino.desktop", "/usr/share/metainfo/org.example.parvolino.metainfo.xml",
             "/usr/share/icons/hicolor/scalable/apps/parvolino.svg",
             "/usr/share/man/man1/parvolino.1.gz", "/usr/share/man/man1/parvolino-lesson.1.gz",
             "/usr/share/doc/parvolino/copyright"] + [
        "/usr/share/icons/hicolor/%dx%d/apps/parvolino.png" % (s, s) for s in (16, 24, 32, 48, 64, 128, 256)]:
    check("installed: " + path, os.path.isfile(inroot(path)))

# The steps of the first bundled lesson, as the installed authors' tool reads them.
printed = subprocess.run([inroot("/usr/bin/parvolino-lesson"), "print", os.path.join(program_dir, lessons[0] + ".dbf")],
                         capture_output=True, text=True, check=True).stdout
steps = len(re.findall(r"^=== passo", printed, re.M))
check("the installed parvolino-lesson reads the bundled lesson", steps > 0, printed[:200])

# The program.
home = tempfile.mkdtemp(prefix="parvolino-pkg-")
env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
           XDG_DATA_HOME=os.path.join(home, "data"), XDG_STATE_HOME=os.path.join(home, "state"))
wm = session.start_openbox()
proc, app = ax.launch([inroot("/usr/bin/parvolino")], name="Parvolino", env=env, timeout=30)


def xprop(wid, *names):
    return subprocess.run(["xprop", "-id", wid, "-len", "64", *names], capture_output=True, text=True).stdout


def main_window():
    for wid in subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid), ""],
                              capture_output=True, text=True).stdout.split():
        if re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "Main', xprop(wid, "_NET_WM_NAME")):
            return [wid]
    return None


try:
    wid = ax.wait_for(main_window, 20, what="the main window")[0]
    props = xprop(wid, "WM_CLASS")
    check("WM_CLASS is parvolino, Parvolino", 'WM_CLASS(STRING) = "parvolino", "Parvolino"' in props, props)
    # xprop draws each picture of _NET_WM_ICON, headed "Icon (W x H):".
    icons = subprocess.run(["xprop", "-id", wid, "_NET_WM_ICON"], capture_output=True, text=True).stdout
    sizes = {(int(w), int(h)) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", icons)}
    check("the main window carries the program's icon in its sizes",
          {(16, 16), (32, 32), (48, 48)} <= sizes, sorted(sizes) or icons[:200])

    # The about box is the splash: listed from its first showing on.
    # Its title is "About"; screen readers name it in Italian.
    about = ax.wait_for(lambda: [w["node"] for w in ax.windows(app) if w["title"] == "Informazioni su Parvolino"]
                        or None, 20, what="the about box")[0]
    check("the about box tells the package's version", about.description == "Parvolino " + version,
          about.description)

    # The splash goes, then the toolbar's open button takes a real click.
    button = ax.need(app, role="push button", name="Apri lezione", showing=True, timeout=20)
    ax.wait_for(lambda: [w for w in ax.windows(app, showing_only=True)
                         if w["title"] == "Informazioni su Parvolino"] == [] or None, 10, what="the splash to close")
    ax.click(button)
    popup = ax.wait_for(lambda: [w["node"] for w in ax.windows(app, showing_only=True)
                                 if w["title"] == "Apri lezione"] or None, 10, what="the open-lesson pop-up")[0]
    # The designed list of the program's folder (the section below it lists
    # other lessons).
    folder_list = ax.need(popup, role="list", name="Lezioni", showing=True, timeout=10)
    listed = ax.wait_for(lambda: ax.find_all(folder_list, role="list item", showing=True) or None, 10,
                         what="the pop-up's list")
    names = sorted(n.name for n in listed)
    check("the pop-up lists the bundled lessons beside the installed viewer", names == lessons, names)
    first = [n for n in listed if n.name == lessons[0]]
    if first:
        x, y, w, h = ax.extents(first[0])
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", "2",
                        "--delay", "80", "1"], check=True)
        want = "1 di %d" % steps
        shown = ax.find(app, name=want, showing=True, timeout=10)
        check("opening %s.dbf shows %r" % (lessons[0], want), shown is not None,
              [n.name for n in ax.find_all(app, name=re.compile(r" di "))])

    # The panels' places went to the user's own settings folder, made for them alone.
    made = [os.path.join(home, "config"), os.path.join(home, "config", "Parvolino"),
            os.path.join(home, "config", "Parvolino", "Parvolino")]
    modes = [oct(stat.S_IMODE(os.stat(p).st_mode)) if os.path.isdir(p) else None for p in made]
    check("the settings folders are the user's only (0700)", modes == ["0o700"] * 3, modes)
finally:
    proc.terminate()
    try:
        status = proc.wait(15)
    except subprocess.TimeoutExpired:
        proc.kill()
        status = None
    wm.terminate()
    wm.wait()

check("the viewer ends with status 0 on TERM", status == 0, status)
finish()
