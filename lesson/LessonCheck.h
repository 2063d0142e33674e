#pragma once

#include "LessonSource.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Checks a lesson against its Unit file the way the viewer will use them:
// the line range of each step as the listing's selection (the file's lines,
// then four lines with the number alone; a first line of -1 means a step
// without code), the two numbers as whole numbers, the code to insert against
// the listed lines, the caption, and the text against the table's code page.
class LessonCheck
{
public:
    struct Finding
    {
        int step;        // counted from 1; 0 for the lesson as a whole
        QString kind;    // "unit", "numero", "intervallo", "codice", "didascalia", "codifica"
        QString message; // in Italian, for the author

        bool operator==(const Finding &) const = default;
    };

    // Reads a lesson table, or a lesson source (a file ending in ".lesson"),
    // and its Unit file: the table's path with its last three characters
    // replaced by "Pas", or the source's name with the extension "Pas".
    // Throws when the lesson itself cannot be read.
    static LessonCheck checkFile(const QString &lessonPath);
    // Checks lesson against the Unit file unitPath. fromTable tells whether
    // the text was read from a table (and so already decoded from its code
    // page) or comes from a source still to be built.
    static LessonCheck check(const LessonSource &lesson, const QString &unitPath, bool fromTable);

    // The Unit file a lesson file goes with.
    static QString unitFileOf(const QString &lessonPath);

    const QString &unitPath() const { return m_unitPath; }
    const QList<Finding> &findings() const { return m_findings; }
    bool isClean() const { return m_findings.isEmpty(); }

    // One line per finding: "passo N: message" or "lezione: message".
    QString toText() const;
    // {"lezione": ..., "unit": ..., "risultati": [{"passo", "tipo", "messaggio"}]}
    QByteArray toJson(const QString &lessonPath) const;

private:
    void add(int step, const QString &kind, const QString &message);

    QString m_unitPath;
    QList<Finding> m_findings;
};
