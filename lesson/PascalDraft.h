#pragma once

#include "LessonSource.h"

#include <QList>
#include <QString>
#include <QStringList>

// Drafts a lesson from a Pascal unit or program: one step per part of it
// (the heading, the uses clause, each type declaration, each const, var or
// label block, each routine, the interface and implementation keywords, the
// initialization and finalization sections, the main block or the final
// "end."), each with the lines it covers, those lines as its code, and a
// caption taken from the code. The author then writes the captions and the
// descriptions.
//
// Lines are counted as the viewer lists them (UnitFileLines). Comments
// ({ }, (* *), //) and strings are skipped when looking for the parts, so
// keywords inside them do not count.
class PascalDraft
{
public:
    struct Part
    {
        int first;       // first line, counted from 0
        int last;        // last line
        QString caption;

        bool operator==(const Part &) const = default;
    };

    // Finds the parts of the program text given as its listed lines.
    static QList<Part> parts(const QStringList &lines);
    // The lesson for the Unit file at path: code page 1252, or UTF-8 when the
    // file is UTF-8 with characters beyond ASCII. Throws EInOutError when the
    // file cannot be read.
    static LessonSource draft(const QString &unitPath);
    // The lesson for the given lines, in codePage.
    static LessonSource draft(const QStringList &lines, int codePage);
};
