#pragma once

#include <QString>

// One step of a lesson as its source and its table hold it. The two numbers
// are kept as the text written in the table, so that a blank field (no
// value) and odd contents survive a print and a build unchanged.
struct LessonStep
{
    QString caption;      // DIDASCALIA
    QString description;  // DESCRIZION, lines separated by CR LF
    QString code;         // CODICE, lines separated by CR LF
    QString line;         // NUMERORIGA as written; empty for a blank field
    QString length;       // LUNGHEZZA as written; empty for a blank field

    bool operator==(const LessonStep &) const = default;
};
