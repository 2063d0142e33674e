#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Finds where a step's code to insert stands in a Unit file's listing, for a
// lesson whose Unit file has changed since its line ranges were written: the
// code's lines exactly as listed first, then the same lines ignoring blanks
// at their start and end (indentation changed, trailing blanks added or
// removed). Where the code occurs more than once, the place nearest the old
// first line wins (the earlier of two at the same distance). Trailing empty
// lines of the code do not count, as when the lesson is checked.
//
// The listing is given as the viewer lists it: the Unit file's lines, then
// its four numbered empty lines, either as a list or through lineAt(i) for
// 0 <= i < lineCount (the listing must not change while the locator is in
// use). Nothing here knows of files or widgets, so the viewer and the lesson
// tool use the same search.
//
// The index keeps one hash per line (of the line without blanks at its start
// and end), not the lines themselves: a search compares the hashes with the
// code's first line and then the real lines at each place whose hash agrees,
// so two lines whose hashes collide never give a wrong place.
class StepLocator
{
public:
    enum Match {
        NotFound,
        Exact,       // every line as it stands in the listing
        Indentation, // the same lines but for blanks at their start or end
    };

    struct Place
    {
        Match match = NotFound;
        int first = -1;      // first line, counted from 0
        int length = 0;      // lines covered
        int occurrences = 0; // places where the code stands with this match

        bool operator==(const Place &) const = default;
    };

    using LineAt = std::function<QString(int)>;
    using LineHash = std::function<size_t(QStringView)>;

    explicit StepLocator(const QStringList &listing);
    StepLocator(int lineCount, LineAt lineAt);
    // As above with the hash given (lines without blanks at their start and
    // end are hashed), so that tests can make lines collide.
    StepLocator(int lineCount, LineAt lineAt, LineHash hash);

    // The place of code (lines separated by CR LF, CR or LF) near oldFirst.
    // oldLength is kept when the lines it covers from the new place still
    // hold the code and blank lines after it; otherwise the length is the
    // code's number of lines. Code without a line that is not empty is
    // found nowhere.
    Place find(const QString &code, int oldFirst, int oldLength) const;

    // The lines of code as find() compares them.
    static QStringList codeLines(const QString &code);

private:
    bool matchesAt(const QStringList &code, int at, bool exact) const;

    int m_lineCount = 0;
    LineAt m_lineAt;
    LineHash m_hash;
    // The hash of each line without blanks at its start and end.
    QList<size_t> m_hashes;
};
