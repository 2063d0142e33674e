// parvolino-lesson: builds a lesson table from its plain-text source and
// prints any lesson table back in that form.
//
//   parvolino-lesson build SOURCE OUT.dbf   writes OUT.dbf and OUT.dbt (dBASE III)
//   parvolino-lesson print TABLE.dbf        writes the source to standard output

#include "Exception.h"
#include "LessonSource.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("uso: parvolino-lesson build SORGENTE LEZIONE.dbf\n"
               "     parvolino-lesson print LEZIONE.dbf\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args.at(0) == QLatin1String("build")) {
            LessonSource::readFile(args.at(1)).writeTable(args.at(2));
            return 0;
        }
        if (args.size() == 2 && args.at(0) == QLatin1String("print")) {
            const QByteArray text = LessonSource::readTable(args.at(1)).toText().toUtf8();
            std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    } catch (const Exception &e) {
        std::fprintf(stderr, "parvolino-lesson: %s\n", e.what());
        return 1;
    }
    return usage();
}
