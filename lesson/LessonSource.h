#pragma once

#include "LessonStep.h"

#include <QList>
#include <QString>

// The plain-text form of a lesson that authors write and parvolino-lesson
// turns into a lesson table (and prints back from any lesson table):
//
//     # comment lines start with '#'
//     codifica: 1252          (code page of the table; "utf-8" for UTF-8)
//
//     === passo 1
//     didascalia: Il primo form
//     riga: 0                 (NUMERORIGA; "riga:" alone leaves it blank)
//     lunghezza: 12           (LUNGHEZZA)
//     descrizione:
//     | each line of the text after "| "; "|" alone is an empty line
//     codice:
//     | unit Unit1;
//
// A line "\ ..." in a block holds text with escapes (\\, \n, \r, \t, \xHH):
// the printer writes it for lines that carry control characters. Block
// lines are joined with CR LF. A caption starting with "\ " is escaped the
// same way.
class LessonSource
{
public:
    // Where a step stands in the source it was read from, by line (counted
    // from 1); 0 for what it does not have, and for a lesson read from a table.
    struct StepLines
    {
        int header = 0;       // "=== passo"
        int caption = 0;      // "didascalia:"
        int line = 0;         // "riga:"
        int length = 0;       // "lunghezza:"
        int description = 0;  // "descrizione:"
        int code = 0;         // "codice:"
    };

    // The longest caption a dBASE III table holds, in bytes of its code page.
    static constexpr int MaxCaptionBytes = 254;

    // Throws ELessonSourceError naming fileName and the line.
    static LessonSource parse(const QString &text, const QString &fileName);
    static LessonSource readFile(const QString &path);
    // Reads any lesson table through the viewer's table component.
    static LessonSource readTable(const QString &tablePath);

    QString toText() const;
    // Writes a dBASE III table with .dbt memos: CODICE (M), DIDASCALIA (C,
    // 100 or the longest caption), DESCRIZION (M), NUMERORIGA and LUNGHEZZA
    // (N 6,0). Throws ELessonSourceError or EInOutError.
    void writeTable(const QString &tablePath) const;

    // Windows code page of the table's text; 0 for UTF-8 under language byte 0.
    int codePage() const { return m_codePage; }
    void setCodePage(int codePage) { m_codePage = codePage; }
    const QList<LessonStep> &steps() const { return m_steps; }
    void setSteps(const QList<LessonStep> &steps) { m_steps = steps; }
    // One entry per step when the lesson was parsed from a source, else none.
    const QList<StepLines> &stepLines() const { return m_stepLines; }
    void setStepLines(const QList<StepLines> &lines) { m_stepLines = lines; }

private:
    int m_codePage = 1252;
    QList<LessonStep> m_steps;
    QList<StepLines> m_stepLines;
};
