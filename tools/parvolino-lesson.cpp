// parvolino-lesson: builds a lesson table from its plain-text source, prints
// any lesson table back in that form, checks a lesson against its Unit file
// and drafts a lesson source from a Pascal file.
//
//   parvolino-lesson build SOURCE OUT.dbf        writes OUT.dbf and OUT.dbt (dBASE III)
//   parvolino-lesson print TABLE.dbf             writes the source to standard output
//   parvolino-lesson check [--json] LESSON       a table or a source (.lesson); exit 0 when
//                                                clean, 1 with findings, 2 when unreadable
//   parvolino-lesson draft UNIT.pas              writes a lesson source to standard output

#include "Exception.h"
#include "LessonCheck.h"
#include "LessonSource.h"
#include "PascalDraft.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("uso: parvolino-lesson build SORGENTE LEZIONE.dbf\n"
               "     parvolino-lesson print LEZIONE.dbf\n"
               "     parvolino-lesson check [--json] LEZIONE.dbf|SORGENTE.lesson\n"
               "     parvolino-lesson draft UNIT.pas\n",
               stderr);
    return 2;
}

int writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int check(const QString &lesson, bool json)
{
    LessonCheck result;
    try {
        result = LessonCheck::checkFile(lesson);
    } catch (const Exception &e) {
        if (json)
            writeOut(QJsonDocument(QJsonObject{{QStringLiteral("lezione"), lesson},
                                               {QStringLiteral("errore"), e.message()}})
                         .toJson(QJsonDocument::Indented));
        std::fprintf(stderr, "parvolino-lesson: %s\n", e.what());
        return 2;
    }
    if (writeOut(json ? result.toJson(lesson) : result.toText().toUtf8()) != 0)
        return 2;
    return result.isClean() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.at(0) == QLatin1String("check")) {
        if (args.size() == 2)
            return check(args.at(1), false);
        if (args.size() == 3 && args.at(1) == QLatin1String("--json"))
            return check(args.at(2), true);
        return usage();
    }
    try {
        if (args.size() == 3 && args.at(0) == QLatin1String("build")) {
            LessonSource::readFile(args.at(1)).writeTable(args.at(2));
            return 0;
        }
        if (args.size() == 2 && args.at(0) == QLatin1String("print"))
            return writeOut(LessonSource::readTable(args.at(1)).toText().toUtf8());
        if (args.size() == 2 && args.at(0) == QLatin1String("draft"))
            return writeOut(PascalDraft::draft(args.at(1)).toText().toUtf8());
    } catch (const Exception &e) {
        std::fprintf(stderr, "parvolino-lesson: %s\n", e.what());
        return 1;
    }
    return usage();
}
