#include "RtfTextDecoder.h"

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five bytes that
// code page leaves undefined keep their Latin-1 control value.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t windows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return Windows1252High[byte - 0x80];
    return byte;
}

// The bullet glyphs that word processors write in Symbol and Wingdings list
// labels; anything else in such a font is read as Windows-1252.
char16_t symbolGlyph(unsigned char byte)
{
    switch (byte) {
    case 0xB7: return 0x2022; // Symbol: bullet
    case 0xA7: return 0x25AA; // Wingdings: small black square
    case 0xD8: return 0x27A2; // Wingdings: arrowhead
    case 0xFC: return 0x2713; // Wingdings: check mark
    default: return windows1252(byte);
    }
}

// ICU names of the Windows code pages that Rich Text files use.
QByteArray codePageName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 866: return "IBM866";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

} // namespace

int RtfTextDecoder::codePageForCharset(int charset)
{
    switch (charset) {
    case 2: return SymbolCodePage;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0; // ANSI (0), default (1) and anything unknown
    }
}

QString RtfTextDecoder::decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = windows1252(static_cast<unsigned char>(bytes[i]));
    return text;
}

QString RtfTextDecoder::decode(QByteArrayView bytes, int codePage)
{
    if (codePage == SymbolCodePage) {
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = symbolGlyph(static_cast<unsigned char>(bytes[i]));
        return text;
    }
    if (codePage != Windows1252) {
        if (QStringDecoder *decoder = decoderFor(codePage)) {
            decoder->resetState();
            return decoder->decode(bytes);
        }
    }
    return decodeWindows1252(bytes);
}

QStringDecoder *RtfTextDecoder::decoderFor(int codePage)
{
    // A file may name any number; only real code page numbers are looked up,
    // and only a few distinct ones, so a hostile file cannot make us build
    // converters without end.
    constexpr std::size_t MaxDecoders = 32;
    if (codePage <= 0 || codePage > 65535)
        return nullptr;
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        if (m_decoders.size() >= MaxDecoders)
            return nullptr;
        // Stateless: a broken multi-byte sequence becomes a replacement
        // character instead of waiting for bytes of the next run.
        it = m_decoders.emplace(codePage, QStringDecoder(codePageName(codePage).constData(),
                                                         QStringConverter::Flag::Stateless)).first;
    }
    return it->second.isValid() ? &it->second : nullptr;
}
