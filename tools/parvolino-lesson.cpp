// parvolino-lesson: builds a lesson table from its plain-text source, prints
// any lesson table back in that form, checks lessons against their Unit
// files, drafts a lesson source from a Pascal file, converts a Unit file to
// CR LF line ends and brings a lesson's line ranges up to date with its
// Unit file. The usage text below lists the commands and their exit status.

#include "Exception.h"
#include "LessonCheck.h"
#include "LessonSource.h"
#include "LessonSync.h"
#include "ParvolinoVersion.h"
#include "PascalDraft.h"
#include "UnitFileCrLf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>


namespace {

// Goes to standard output for --help and to standard error after a wrong call. The exit statuses
// promised at its end are produced by check, sync, draft and main, so a change there has to be
// made here as well.
const char kUsage[] =
    "uso: parvolino-lesson COMANDO ...\n"
    "\n"
    "  build SORGENTE.lesson LEZIONE.dbf\n"
    "      scrive la tabella della lezione (LEZIONE.dbf e LEZIONE.dbt) dal sorgente\n"
    "  print LEZIONE.dbf\n"
    "      stampa il sorgente di una tabella qualunque\n"
    "  draft [--codifica N] UNIT.pas\n"
    "      stampa la bozza di una lezione, un passo per parte del programma;\n"
    "      N: 1252, 437, 850, ... o utf-8 (senza: utf-8 se il file è UTF-8, altrimenti 1252)\n"
    "  check [--json] LEZIONE.dbf|SORGENTE.lesson|CARTELLA ...\n"
    "      controlla le lezioni con i loro file Unit; una riga per risultato\n"
    "  sync [--dry-run] LEZIONE.dbf|SORGENTE.lesson\n"
    "      ritrova il codice di ogni passo nel file Unit e aggiorna riga e lunghezza\n"
    "  crlf FILE\n"
    "      porta a CR LF le righe di un file chiuse dal solo a capo (LF)\n"
    "  --help, --version\n"
    "\n"
    "Stato d'uscita: 0 riuscito (check: nessun errore; sync: ogni passo ritrovato),\n"
    "1 check: errori trovati; sync: passi non ritrovati; build, print, draft, crlf: non riuscito,\n"
    "2 uso sbagliato, o check e sync: lezione illeggibile.\n";

// Returns the status for wrong usage, so a command can end with "return usage()".
int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// Returns 0 or 1, which print and draft pass on as their exit status; check and sync turn a
// failure into 2, because 1 already means something else for them.
int writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Messages go to standard error, so that a source or a JSON report redirected from standard output
// stays free of them.
void say(const QString &text)
{
    std::fprintf(stderr, "parvolino-lesson: %s\n", text.toUtf8().constData());
}

// The .dbt file beside a table is not matched, so LEZIONE.dbf and LEZIONE.dbt in a folder count as
// one lesson.
bool isLessonFile(const QString &name)
{
    return name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".lesson"), Qt::CaseInsensitive);
}

// The lessons named on the command line, a folder standing for the tables
// and sources in it.
QStringList lessonsOf(const QStringList &args, QStringList *empty)
{
    QStringList lessons;
    for (const QString &arg : args) {
        const QFileInfo info(arg);
        // Whatever is not a folder is passed on as it is, even a missing file or another
        // extension: reading it decides.
        if (!info.isDir()) {
            lessons << arg;
            continue;
        }
        const QDir dir(arg);
        QStringList found;
        // Subfolders are not searched. Sorting by name keeps the report in the same order from run
        // to run.
        for (const QString &name : dir.entryList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name))
            if (isLessonFile(name))
                found << dir.filePath(name);
        // Kept apart so that check can report the folder as a failure instead of passing over it
        // in silence.
        if (found.isEmpty())
            *empty << arg;
        lessons << found;
    }
    return lessons;
}

// Needs at least one argument, which main makes sure of. Each argument then yields at least one
// result, a folder without lessons included, so results.first() below is valid.
int check(const QStringList &args, bool json)
{
    QStringList emptyFolders;
    const QStringList lessons = lessonsOf(args, &emptyFolders);
    // Decides between a JSON object and an array, and whether text lines name their lesson. A
    // folder holding a single lesson still counts as several, so its output keeps the same form
    // when a second one is added. Looking at the first argument is enough: with two arguments the
    // sum is already over 1.
    const bool several = lessons.size() + emptyFolders.size() > 1 || QFileInfo(args.first()).isDir();
    QList<LessonCheck> results;
    for (const QString &lesson : lessons) {
        // Caught lesson by lesson, so one that cannot be read takes its place among the results
        // and the others are still checked.
        try {
            results.append(LessonCheck::checkFile(lesson));
        } catch (const Exception &e) {
            say(e.message());
            results.append(LessonCheck::unreadable(lesson, e.message()));
        }
    }
    for (const QString &folder : emptyFolders) {
        const QString message = QStringLiteral("la cartella %1 non contiene lezioni (.dbf o .lesson)").arg(folder);
        say(message);
        results.append(LessonCheck::unreadable(folder, message));
    }

    int unreadable = 0;
    int withErrors = 0;
    int errors = 0;
    int warnings = 0;
    for (const LessonCheck &r : results) {
        // Counts lessons, not findings, and puts each in one group at most: of 5 lessons with 1
        // unreadable and 2 with errors, the summary gives 5 - 2 - 1 = 2 without errors.
        if (!r.isReadable())
            ++unreadable;
        else if (!r.isClean())
            ++withErrors;
        for (const LessonCheck::Finding &f : r.findings())
            ++(f.severity == LessonCheck::Warning ? warnings : errors);
    }

    QByteArray out;
    if (json) {
        if (several) {
            QJsonArray all;
            for (const LessonCheck &r : results)
                all.append(r.toJsonObject());
            out = QJsonDocument(all).toJson(QJsonDocument::Indented);
        } else {
            out = results.first().toJson();
        }
    } else {
        QString text;
        for (const LessonCheck &r : results) {
            if (!r.isReadable())
                continue; // said on standard error
            QString lines = r.toText();
            if (several) {
                // Every line names its lesson; a source's line names it already.
                QStringList named;
                for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    named << (line.startsWith(r.lessonPath() + QLatin1Char(':')) ? line
                                                                                 : r.lessonPath() + QLatin1String(": ") + line);
                // The split dropped the last line end, so it is put back here; a lesson with no
                // lines adds nothing.
                lines = named.isEmpty() ? QString() : named.join(QLatin1Char('\n')) + QLatin1Char('\n');
            }
            text += lines;
        }
        // Only 1 takes the singular; 0 takes the plural, as in "0 errori".
        const auto count = [](qsizetype n, const char *one, const char *many) {
            return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
        };
        // The error total leaves out the unreadable lessons, counting one error finding for each:
        // with 3 errors of which 1 stands for an unreadable lesson, it says 2.
        if (several)
            text += QStringLiteral("%1: %2 senza errori, %3 con errori, %4; %5, %6\n")
                        .arg(count(results.size(), "lezione controllata", "lezioni controllate"))
                        .arg(results.size() - withErrors - unreadable)
                        .arg(withErrors)
                        .arg(count(unreadable, "illeggibile", "illeggibili"), count(errors - unreadable, "errore", "errori"),
                             count(warnings, "avviso", "avvisi"));
        out = text.toUtf8();
    }
    if (writeOut(out) != 0)
        return 2;
    // An unreadable lesson outranks errors: one unreadable and two with errors exit with 2, not 1.
    return unreadable > 0 ? 2 : withErrors > 0 ? 1 : 0;
}

int draft(const QStringList &args)
{
    // -1 means no encoding was asked for, which leaves the choice to the draft; 0 stands for
    // UTF-8, and other values come from the source parser.
    int codePage = -1;
    QString unit;
    if (args.size() == 1) {
        unit = args.at(0);
    } else if (args.size() == 3 && args.at(0) == QLatin1String("--codifica")) {
        const QString name = args.at(1);
        if (name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0) {
            codePage = 0;
        } else {
            // The same code pages a source's "codifica:" line accepts.
            try {
                codePage = LessonSource::parse(QStringLiteral("codifica: %1\n").arg(name), QStringLiteral("--codifica"))
                               .codePage();
            } catch (const Exception &) {
                // Caught here because an unknown encoding is wrong usage, status 2; main's handler
                // would return 1.
                say(QStringLiteral("codifica sconosciuta \"%1\" (per esempio 1252, 437, 850 o utf-8)").arg(name));
                return 2;
            }
        }
        unit = args.at(2);
    } else {
        return usage();
    }
    QStringList notes;
    const LessonSource lesson = PascalDraft::draft(unit, codePage, &notes);
    // The notes stay out of standard output, which holds only the draft and can be saved as a
    // .lesson file.
    for (const QString &note : notes)
        say(note);
    return writeOut(lesson.toText().toUtf8());
}

int sync(const QStringList &args)
{
    // The option counts only in first place: "sync --dry-run a.dbf" is a trial, "sync a.dbf
    // --dry-run" gets the usage text. In both accepted forms the lesson is the last argument.
    const bool dryRun = args.size() == 2 && args.at(0) == QLatin1String("--dry-run");
    if (args.size() != 1 && !dryRun)
        return usage();
    LessonSync result;
    // Handled here and not in main, where the same exception would give 1, the status that sync
    // keeps for steps not found.
    try {
        result = LessonSync::run(args.last(), dryRun);
    } catch (const Exception &e) {
        say(e.message());
        return 2;
    }
    if (writeOut(result.report(dryRun).toUtf8()) != 0)
        return 2;
    // Steps not found do not hold back the report; they only change the status.
    return result.isComplete() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args.at(0) == QLatin1String("--help") || args.at(0) == QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && (args.at(0) == QLatin1String("--version") || args.at(0) == QLatin1String("-v"))) {
        std::fputs("parvolino-lesson " PV_VERSION "\n", stdout);
        return 0;
    }
    if (args.isEmpty())
        return usage();
    const QString command = args.at(0);
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("check")) {
        // Recognised only right after the command; further on, "--json" would be taken for a
        // lesson's path. Alone, it leaves no lessons and brings up the usage text.
        const bool json = !rest.isEmpty() && rest.at(0) == QLatin1String("--json");
        const QStringList lessons = rest.mid(json ? 1 : 0);
        return lessons.isEmpty() ? usage() : check(lessons, json);
    }
    if (command == QLatin1String("sync"))
        return sync(rest);
    // For the commands in this block an exception means status 1. A known command with the wrong
    // number of arguments matches no branch and falls through to the usage text, status 2.
    try {
        if (command == QLatin1String("build") && rest.size() == 2) {
            // The source is read first, so an exception while reading it leaves an existing table
            // untouched.
            LessonSource::readFile(rest.at(0)).writeTable(rest.at(1));
            return 0;
        }
        if (command == QLatin1String("print") && rest.size() == 1)
            return writeOut(LessonSource::readTable(rest.at(0)).toText().toUtf8());
        if (command == QLatin1String("draft"))
            return draft(rest);
        if (command == QLatin1String("crlf") && rest.size() == 1) {
            // When the conversion throws, no result line is printed and the handler below reports
            // the reason.
            const UnitFileCrLf::Result result = UnitFileCrLf::convertFile(rest.at(0));
            writeOut((UnitFileCrLf::describe(rest.at(0), result) + QLatin1Char('\n')).toUtf8());
            return 0;
        }
    } catch (const Exception &e) {
        say(e.message());
        return 1;
    }
    return usage();
}
