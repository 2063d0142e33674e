#include "CommandLine.h"

#include "ParvolinoVersion.h"

#include <QFile>

#include <cstdio>

namespace {

const char *const usageHint = "Per l'aiuto: parvolino --help";

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    // A command line that does not run the program carries no lesson.
    const auto ending = [](Action action, const QString &error = QString()) {
        CommandLine end;
        end.m_action = action;
        end.m_error = error;
        return end;
    };
    CommandLine line;
    bool optionsEnd = false;
    for (const QString &argument : arguments) {
        if (!optionsEnd && argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
            if (argument == QLatin1String("--")) {
                optionsEnd = true;
            } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                return ending(ShowHelp);
            } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
                return ending(ShowVersion);
            } else {
                return ending(Fail, QStringLiteral("parvolino: opzione sconosciuta \u00ab%1\u00bb.\n%2")
                                        .arg(argument, QLatin1String(usageHint)));
            }
            continue;
        }
        if (!line.m_lessonPath.isEmpty())
            return ending(Fail, QStringLiteral("parvolino: si apre una lezione alla volta (\u00ab%1\u00bb "
                                               "e \u00ab%2\u00bb).\n%3")
                                    .arg(line.m_lessonPath, argument, QLatin1String(usageHint)));
        if (argument.isEmpty())
            return ending(Fail, QStringLiteral("parvolino: il nome della lezione \u00e8 vuoto.\n%1")
                                    .arg(QLatin1String(usageHint)));
        line.m_lessonPath = argument;
    }
    return line;
}

CommandLine CommandLine::parse(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString argument = QFile::decodeName(bytes);
        // A name that is not UTF-8 would come back as another name, perhaps
        // another file's: it is refused with the reason.
        if (QFile::encodeName(argument) != bytes) {
            CommandLine refused;
            refused.m_action = Fail;
            refused.m_error = QStringLiteral("parvolino: il nome \u00ab%1\u00bb non \u00e8 scritto in UTF-8 e "
                                             "Parvolino non lo saprebbe ritrovare; rinominare il file.\n%2")
                                  .arg(argument, QLatin1String(usageHint));
            return refused;
        }
        arguments << argument;
    }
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
