#pragma once

#include <QByteArray>
#include <QString>

// Turns a text file whose lines end with a line feed alone (as Linux editors
// write them) into one with CR LF line ends, which the viewer lists line by
// line. Nothing but the line ends changes: each line feed gets a carriage
// return in front, every other byte stays. A file that already has a
// carriage return anywhere is left as it is, since its lines may already be
// what a lesson counts.
class UnitFileCrLf
{
public:
    enum Outcome {
        Converted,      // the file was rewritten
        HasCr,          // it has carriage returns: left alone
        NoLineFeed,     // nothing to convert (one line, or empty)
    };

    struct Result
    {
        Outcome outcome;
        int lines = 0;  // line feeds turned into CR LF
    };

    // The converted bytes; the outcome tells whether anything changed.
    static Result convert(const QByteArray &bytes, QByteArray *out);
    // Converts the file in place through the safe writer. Throws EInOutError
    // when it cannot be read or written.
    static Result convertFile(const QString &path);

    // What the tool says about the outcome, in Italian.
    static QString describe(const QString &path, const Result &result);
};
