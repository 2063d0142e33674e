#pragma once

#include <QByteArrayView>
#include <QString>

// Text taken over as 8-bit bytes (Unit files and the like) and shown on screen.
// The bytes are kept as they are; only their display needs a decoding, which
// is UTF-8 for text that is valid UTF-8 and Windows-1252 otherwise, the code
// page such files were written in.
namespace EightBitText {

// True when the bytes are well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing beyond U+10FFFF, no cut-off sequence.
bool isValidUtf8(QByteArrayView bytes);

// Windows-1252 to Unicode. The five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// value, as the desktop's own converters do.
QString fromWindows1252(QByteArrayView bytes);

// The bytes decoded as UTF-8 (malformed sequences become U+FFFD) or as
// Windows-1252.
QString decode(QByteArrayView bytes, bool utf8);

} // namespace EightBitText
