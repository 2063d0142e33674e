#pragma once

#include "CommandLine.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

// File names that are not UTF-8, which Qt's own file calls cannot name: made,
// given to the program and removed through their bytes.
namespace RawNames {

// A lesson's path as the command line gives it to the program.
inline QString given(const QByteArray &bytes)
{
    QByteArray program("parvolino");
    QByteArray argument = bytes;
    char *argv[] = {program.data(), argument.data(), nullptr};
    const CommandLine line = CommandLine::parse(2, argv);
    if (line.action() != CommandLine::Run)
        qWarning("refused: %s", qPrintable(line.error()));
    return line.lessonPath();
}

// Renames folder/from to folder/to for each extension; false when one fails.
inline bool rename(const QByteArray &folder, const QByteArray &from, const QByteArray &to,
                   std::initializer_list<const char *> extensions)
{
    for (const char *extension : extensions)
        if (::rename(QByteArray(folder + '/' + from + extension).constData(),
                     QByteArray(folder + '/' + to + extension).constData()) != 0)
            return false;
    return true;
}

// Removes everything in folder, whatever the names, links not followed.
inline void removeContents(const QByteArray &folder)
{
    ::nftw(
        folder.constData(),
        [](const char *path, const struct stat *, int type, FTW *at) {
            if (at->level > 0)
                type == FTW_DP ? ::rmdir(path) : ::unlink(path);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

} // namespace RawNames
