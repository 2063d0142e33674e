#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Looks for a text in the whole lesson: every step's caption, description and
// code to insert, letter case ignored. The hits come by step, in the order of
// the steps, and within a step caption first, then description, then code;
// each names the field, how many times the text occurs there and a short
// piece of the text around the first occurrence, on one line. Steps are
// numbered from 1, as the step counter counts them.
//
// Built once per reading of the lesson, it holds every field's text twice,
// one after the other in reading order: as it is, for the excerpts, and
// case-folded, so that a search is one case-sensitive scan of a single
// string whatever the number of steps.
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
    // The hits as find() gives them, but with no excerpt: a list that shows
    // a few of many hits makes each excerpt when it draws it (excerptOf()).
    QList<Hit> places(const QString &needle) const;
    // The excerpt find() gives the hit, for a needle of that length.
    QString excerptOf(const Hit &hit, int needleLength) const;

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
    // The field's text within m_text and m_folded.
    QStringView field(const QString &all, int step, Field field) const;

    int m_steps = 0;
    // Every step's caption, description and code, in that order, step by
    // step; m_starts[3 * (step - 1) + field] is where a field begins, and one
    // more entry marks the end.
    QString m_text;
    QString m_folded;
    QList<qsizetype> m_starts;
};
