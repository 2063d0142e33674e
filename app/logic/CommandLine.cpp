/*
 * Turns the program's arguments into a value that says what to do, and carries out the outcomes
 * that do not start the program. The argc/argv overload of parse() converts the raw bytes and
 * hands the list to the other overload, which returns as soon as one argument settles the outcome.
 * The caller looks at action() first, then calls finish() for anything but Run and takes its
 * result as the exit status.
 */
#include "CommandLine.h"

#include "ParvolinoVersion.h"
#include "RawPath.h"

#include <cstdio>

namespace {

const char *const usageHint = "Per l'aiuto: parvolino --help";

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    // A command line that does not run the program carries no lesson.
    const auto ending = [](Action action, const QString &error = QString()) {
        // A fresh object, not line: a lesson path gathered so far is dropped, so `a.dbf --help`
        // gives ShowHelp with an empty lessonPath().
        CommandLine end;
        end.m_action = action;
        end.m_error = error;
        return end;
    };
    CommandLine line;
    bool optionsEnd = false;
    for (const QString &argument : arguments) {
        // A lone "-" counts as a lesson name. After "--" so does everything else, which lets `--
        // -x.dbf` name a file that begins with a dash.
        if (!optionsEnd && argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
            if (argument == QLatin1String("--")) {
                optionsEnd = true;
            } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                // Arguments are judged from left to right and the first decisive one wins: `--help
                // --foo` shows the help, `--foo --help` fails.
                return ending(ShowHelp);
            } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
                return ending(ShowVersion);
            } else {
                // Both values go into a single arg() call, so a "%2" typed by the user inside the
                // argument is not taken for a placeholder.
                return ending(Fail, QStringLiteral("parvolino: opzione sconosciuta \u00ab%1\u00bb.\n%2")
                                        .arg(RawPath::readable(argument), QLatin1String(usageHint)));
            }
            continue;
        }
        // An empty m_lessonPath means that no lesson was given yet. That is why an empty argument
        // is refused below: once stored, it could not be told from none.
        if (!line.m_lessonPath.isEmpty())
            return ending(Fail, QStringLiteral("parvolino: si apre una lezione alla volta (\u00ab%1\u00bb "
                                               "e \u00ab%2\u00bb).\n%3")
                                    .arg(RawPath::readable(line.m_lessonPath), RawPath::readable(argument),
                                         QLatin1String(usageHint)));
        if (argument.isEmpty())
            return ending(Fail, QStringLiteral("parvolino: il nome della lezione \u00e8 vuoto.\n%1")
                                    .arg(QLatin1String(usageHint)));
        line.m_lessonPath = argument;
    }
    return line;
}

CommandLine CommandLine::parse(int argc, char **argv)
{
    // A name that is not UTF-8 (an old DOS or Windows name) is kept byte
    // for byte, in RawPath form.
    QStringList arguments;
    // Starts at 1, since argv[0] is the program's name and would otherwise be taken for a lesson.
    for (int i = 1; i < argc; ++i)
        arguments << RawPath::fromBytes(QByteArray(argv[i]));
    return parse(arguments);
}

int CommandLine::finish() const
{
    switch (m_action) {
    case ShowHelp:
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case ShowVersion:
        std::fputs(versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case Fail:
        // The messages made by parse() end without a line break, so it is added here; the help and
        // version texts carry their own.
        std::fputs((m_error + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        return FailureExitCode;
    case Run:
        break;
    }
    return 0;
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "Uso: parvolino [LEZIONE.dbf]\n"
        "\n"
        "Visualizzatore di lezioni di programmazione passo per passo.\n"
        "\n"
        "  LEZIONE.dbf   apre la lezione (la tabella, con il suo file memo e la sua Unit\n"
        "                accanto) dopo la presentazione; se Parvolino \u00e8 gi\u00e0 aperto\n"
        "                sullo stesso schermo, la lezione passa a quello, che torna in primo piano\n"
        "                (senza lezione, quello torna soltanto in primo piano)\n"
        "  LEZIONE.lesson apre il sorgente di una lezione, costruito nella cartella della\n"
        "                cache dell'utente, e lo ricostruisce a ogni modifica del sorgente o\n"
        "                della sua Unit (anteprima dal vivo)\n"
        "  -h, --help    mostra questo aiuto ed esce\n"
        "  -v, --version mostra la versione ed esce\n");
}

QString CommandLine::versionText()
{
    return QStringLiteral("Parvolino %1\n").arg(QLatin1String(PV_VERSION));
}
