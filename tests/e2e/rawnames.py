"""Lessons whose file and folder names are not UTF-8, given to the real viewer
under openbox: from the command line, from a second start's hand-over, shown
under names read as Windows-1252, with their Unit files; the viewer's private
links go when it ends, and those a killed viewer left go at the next start."""
import os
import shutil
import subprocess
import sys
import tempfile

exe, gui = sys.argv[1], sys.argv[2]
sys.path.insert(0, gui)
import ax  # noqa: E402
import session  # noqa: E402

from checks import check, finish  # noqa: E402
from session import labels, shows  # noqa: E402


def copy_lesson(name, folder, base, unit_name):
    """A bundled lesson copied to names given as bytes."""
    os.makedirs(folder, exist_ok=True)
    bindir = os.path.dirname(os.path.abspath(exe)).encode()
    for ext in (b".dbf", b".dbt"):
        shutil.copyfile(os.path.join(bindir, name + ext), os.path.join(folder, base + ext))
    shutil.copyfile(os.path.join(bindir, name + b".Pas"), os.path.join(folder, unit_name))
    return os.path.join(folder, base + b".dbf")


def unit_listed(app, first_line):
    return session.comes_true(lambda: [n for n in ax.find_all(app, role="list item")
                                       if first_line in (n.name or "")])


home = tempfile.mkdtemp(prefix="parvolino-e2e-")
runtime = os.path.join(home, "runtime")
os.mkdir(runtime, 0o700)
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), HOME=home, XDG_RUNTIME_DIR=runtime)
folder = os.path.join(home.encode(), b"Esercitazioni\xe0")
first = copy_lesson(b"LEZ1", folder, b"LEZIONE\xe8", b"lezione\xe8.PAS")
second = copy_lesson(b"LEZ2", folder, b"ALTRA\x8a", b"ALTRA\x8a.Pas")
# What a viewer killed long ago left: a process that has ended.
ended = subprocess.Popen(["true"])
ended.wait()
stale = os.path.join(runtime, "parvolino-nomi-%d" % ended.pid)
os.makedirs(os.path.join(stale, "abc"), 0o700)
os.symlink(folder, os.path.join(stale, "abc", "cartella"))
wm = session.start_openbox()
proc = None
try:
    proc, app = ax.launch([exe, first], name="Parvolino", env=env, timeout=30, cwd="/")
    check("a lesson named in Windows-1252 opens from the command line, its name readable",
          shows(app, "1 di 12", "LEZIONE\u00e8.dbf "), labels(app))
    check("its Unit file, in another letter case, is listed", unit_listed(app, "unit Unit1;"))
    check("the links a viewer that no longer runs left are gone", not os.path.lexists(stale))
    check("the real folder is untouched by that", sorted(os.listdir(folder)) ==
          sorted([b"LEZIONE\xe8.dbf", b"LEZIONE\xe8.dbt", b"lezione\xe8.PAS",
                  b"ALTRA\x8a.dbf", b"ALTRA\x8a.dbt", b"ALTRA\x8a.Pas"]), os.listdir(folder))
    subprocess.run(["import", "-window", "root", os.path.join(home, "first.png")], check=False)

    later = subprocess.run([exe, second], env=env, cwd="/", capture_output=True, timeout=60)
    check("a second start hands its lesson's bytes over and ends with status 0", later.returncode == 0,
          (later.returncode, later.stderr))
    check("the running viewer shows it, its name read as Windows-1252",
          shows(app, "1 di 15", "ALTRA\u0160.dbf "), labels(app))
    check("its Unit file is listed", unit_listed(app, "unit Studenti;"))
    own = os.path.join(runtime, "parvolino-nomi-%d" % proc.pid)
    check("the viewer's links stand in its private runtime folder",
          os.path.isdir(own) and (os.stat(own).st_mode & 0o777) == 0o700, own)
    shot = os.environ.get("PV_RAWNAMES_SHOT")
    if shot:
        subprocess.run(["import", "-window", "root", shot], check=False)

    proc.terminate()
    proc.wait(timeout=20)
    check("the viewer ends with status 0", proc.returncode == 0, proc.returncode)
    proc = None
    check("its links go with it", not os.path.lexists(own), os.listdir(runtime))
    check("the lessons are untouched", os.path.isfile(first) and os.path.isfile(second))
finally:
    if proc is not None and proc.poll() is None:
        proc.kill()
    wm.terminate()
    shutil.rmtree(home, ignore_errors=True)

finish()
