#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;

// Splits the text of a Unit file into lines, as the file is read: a carriage
// return ends a line and swallows a line feed right after it; any other line
// feed is an ordinary byte of the line; a Ctrl+Z ends the text wherever it
// stands; a last line without a break counts, a break at the very end adds no
// line. Bytes are handed on unchanged. The text may come in pieces of any
// size; a line or a CR LF pair split between pieces is put together again.
class UnitFileReader
{
public:
    // Receives each line, numbered from 0, without its break.
    using LineHandler = std::function<void(int number, QByteArrayView line)>;

    explicit UnitFileReader(LineHandler onLine);

    // Takes the next piece of text. Returns false once a Ctrl+Z has ended the
    // text; what follows it is ignored, now and in later calls.
    bool feed(QByteArrayView bytes);
    // The text is over: hands on a last line that had no break.
    void finish();

    // Reads device to its end or to a Ctrl+Z, then finishes. A read error
    // throws EInOutError naming fileName; the lines handed on before it stay
    // handed on, and a line cut short by it is dropped.
    void read(QIODevice *device, const QString &fileName);

    // The text of the error raised when the Unit file fileName cannot be
    // opened or read for the given reason.
    static QString readErrorMessage(const QString &fileName, const QString &reason);

    int lineCount() const { return m_lines; }
    // Whether the text so far (up to a Ctrl+Z) is well-formed UTF-8.
    bool isValidUtf8() const { return m_utf8; }

private:
    void emitLine(QByteArrayView line);

    LineHandler m_onLine;
    // Start of a line whose end has not come yet.
    QByteArray m_partial;
    // The last piece ended with a carriage return; a line feed opening the
    // next piece belongs to it.
    bool m_afterCr = false;
    bool m_ended = false;
    bool m_utf8 = true;
    int m_lines = 0;
};
