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
// Every line that is not blank is in exactly one step: compiler directives
// and comments between parts go with the part they belong to, and the
// alternatives of a conditional ({$IFDEF} ... {$ELSE} ... {$ENDIF}) with the
// parts between them are one step.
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
    // The lesson for the Unit file at path, in codePage: when it is -1, in
    // UTF-8 when the file is UTF-8 with characters beyond ASCII (a byte-order
    // mark counts and is left out of the code), else 1252. The file is read
    // as UTF-8 when it is valid UTF-8, else in the code page. A file whose
    // lines end with LF alone is drafted by those lines. What the author
    // should know (such line ends, a text that is not UTF-8 read as 1252) is
    // added to notes. Throws EInOutError when the file cannot be read and
    // ELessonSourceError when it holds no part of a program.
    static LessonSource draft(const QString &unitPath, int codePage = -1, QStringList *notes = nullptr);
    // The lesson for the given lines, in codePage.
    static LessonSource draft(const QStringList &lines, int codePage);
};
