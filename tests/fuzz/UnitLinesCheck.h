#pragma once
// Checks shared by the Unit file fuzz targets: the lines of a text read as
// plainly as the rules say, and the lines UnitFileReader hands on when the
// text comes in pieces. Each target defines fail(), which reports and aborts.

#include "UnitFileReader.h"

#include <QByteArrayList>
#include <QByteArrayView>

#include <cstdint>

[[noreturn]] void fail(const char *what);

// The rules, read as plainly as possible: CR ends a line and swallows an LF
// right after it, Ctrl+Z ends the text, a last line without a break counts.
inline QByteArrayList referenceLines(QByteArrayView text)
{
    QByteArrayList lines;
    QByteArray current;
    bool pending = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 0x1A)
            break;
        if (c == '\r') {
            lines.append(current);
            current.clear();
            pending = false;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        current.append(c);
        pending = true;
    }
    if (pending)
        lines.append(current);
    return lines;
}

// Feeds the text to a UnitFileReader in pieces of 0 to 8 bytes, their sizes
// drawn from seed, and collects the lines it hands on. The reader's
// isValidUtf8() is stored in *utf8 when given.
inline QByteArrayList splitInPieces(QByteArrayView text, std::uint32_t seed, bool *utf8 = nullptr)
{
    QByteArrayList lines;
    UnitFileReader reader([&](int number, QByteArrayView line) {
        if (number != lines.size())
            fail("line numbers out of order");
        lines.append(line.toByteArray());
    });
    qsizetype at = 0;
    while (at < text.size()) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype piece = qMin<qsizetype>(text.size() - at, (seed >> 16) % 9);
        if (!reader.feed(text.sliced(at, piece)))
            break;
        at += piece;
    }
    reader.finish();
    if (reader.lineCount() != lines.size())
        fail("lineCount differs from the lines handed on");
    if (utf8)
        *utf8 = reader.isValidUtf8();
    return lines;
}
