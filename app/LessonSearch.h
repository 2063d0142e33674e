#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Looks for a text in the whole lesson: every step's caption, description and
// code to insert, letter case ignored. The hits come by step, in the order of
// the steps, and within a step caption first, then description, then code;
// each names the field, how many times the text occurs there and a short
// piece of the text around the first occurrence, on one line. Steps are
// numbered from 1, as the step counter counts them.
class LessonSearch
{
public:
    enum Field { Caption, Description, Code };

    struct Hit
    {
        int step = 0;
        Field field = Caption;
        // First occurrence in the field's text, and how many there are.
        int position = 0;
        int count = 0;
        QString excerpt;
        bool operator==(const Hit &) const = default;
    };

    LessonSearch() = default;
    // One entry per step in each list; a shorter list counts as empty fields.
    LessonSearch(const QStringList &captions, const QStringList &descriptions, const QStringList &codes);

    int steps() const { return m_steps; }
    QList<Hit> find(const QString &needle) const;

    // "didascalia", "descrizione", "codice".
    static QString fieldName(Field field);
    // How a hit reads in the list: "3 · codice: …x := 1…", with the number of
    // occurrences when more than one ("(2)").
    static QString label(const Hit &hit);
    // The text around [position, position + length) of text, on one line
    // (line breaks and tabs as blanks, runs of blanks as one), with "…" where
    // it is cut; at most about `room` characters.
    static QString excerpt(const QString &text, int position, int length, int room = 48);

private:
    int m_steps = 0;
    QStringList m_fields[3];
};
