#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <map>

// Turns the 8-bit text of a Rich Text file into Unicode. Rich Text names its
// encodings by Windows code page numbers (\ansicpgN, \cpgN) and font
// character sets (\fcharsetN); this class maps both to decoders and keeps one
// decoder per code page. Windows-1252, the common case, is decoded from a
// table of its own; the others through the converters Qt was built with, and
// Windows-1252 stands in for any code page that is unknown there.
class RtfTextDecoder
{
public:
    // Pseudo code page of fonts with the symbol character set (\fcharset2):
    // their bytes are glyph numbers, of which only the usual bullets are
    // mapped to Unicode; the rest are read as Windows-1252.
    static constexpr int SymbolCodePage = 42;
    static constexpr int Windows1252 = 1252;

    // Code page of a font character set, or 0 for "the document's own".
    static int codePageForCharset(int charset);

    static QString decodeWindows1252(QByteArrayView bytes);

    QString decode(QByteArrayView bytes, int codePage);

private:
    QStringDecoder *decoderFor(int codePage);

    // Built on first use; a null decoder marks a code page known to be unavailable.
    std::map<int, QStringDecoder> m_decoders;
};
