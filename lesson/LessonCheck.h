#pragma once

#include "LessonSource.h"

#include <QByteArray>
#include <QJsonObject>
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
    enum Severity {
        Error,   // the viewer fails, shows the wrong lines, or build refuses
        Warning, // the lesson works but lacks something a learner needs
    };

    struct Finding
    {
        int step;        // counted from 1; 0 for the lesson as a whole
        QString kind;    // "lettura", "passi", "unit", "a capo", "numero", "intervallo", "codice",
                         // "didascalia", "descrizione", "codifica"
        QString message; // in Italian, for the author
        Severity severity = Error;
        int sourceLine = 0; // the line of the lesson source it is about, counted from 1; 0 for a table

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

    // The result for a lesson that could not be read: one finding of kind
    // "lettura" with the reason.
    static LessonCheck unreadable(const QString &lessonPath, const QString &reason);

    const QString &lessonPath() const { return m_lessonPath; }
    const QString &unitPath() const { return m_unitPath; }
    const QList<Finding> &findings() const { return m_findings; }
    // No error: warnings alone leave a lesson clean.
    bool isClean() const;
    bool isReadable() const { return m_readable; }

    // One line per finding: "passo N: message" or "lezione: message", a
    // warning's message after "avviso: ", and for a source "FILE:LINE: "
    // in front, as editors take it.
    QString toText() const;
    // {"lezione", "unit", "risultati": [{"passo", "tipo", "gravita" ("errore"
    // or "avviso"), "messaggio", "riga", "lunghezza" (the step's numbers,
    // null when they are not whole numbers), "riga_sorgente" (null for a
    // table)}]}; a lesson that cannot be read has the same form, with one
    // finding of kind "lettura" and the reason also as "errore".
    QJsonObject toJsonObject() const;
    QByteArray toJson() const;

private:
    void add(int step, const QString &kind, const QString &message, Severity severity = Error, int sourceLine = 0);

    QString m_lessonPath;
    QString m_unitPath;
    QList<Finding> m_findings;
    QList<LessonStep> m_steps; // for the ranges of the JSON form
    bool m_readable = true;
};
