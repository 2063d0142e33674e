/*
 * Converts table text between a Windows, DOS or Macintosh code page and QString through iconv, and
 * maps dBASE language-driver bytes to code page numbers and back. The constructor opens the
 * converters once and the destructor closes them. Pure ASCII bypasses iconv in both directions.
 * Decoding puts a replacement character where a byte makes no sense, while encoding fails instead
 * of altering the text.
 */
#include "CodePage.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

namespace {

struct DriverEntry
{
    quint8 driver;
    int codePage;
};

// Language-driver bytes as dBASE, FoxPro and Visual FoxPro write them. Where
// several bytes share a code page the first listed is the one we write.
constexpr DriverEntry kDrivers[] = {
    {0x01, 437},   {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},
    {0x09, 437},   {0x0A, 850},   {0x0B, 437},   {0x0D, 437},   {0x0E, 850},
    {0x0F, 437},   {0x10, 850},   {0x11, 437},   {0x12, 850},   {0x13, 932},
    {0x14, 850},   {0x15, 437},   {0x16, 850},   {0x17, 865},   {0x18, 437},
    {0x19, 437},   {0x1A, 850},   {0x1B, 437},   {0x1C, 863},   {0x1D, 850},
    {0x1F, 852},   {0x22, 852},   {0x23, 852},   {0x24, 860},   {0x25, 850},
    {0x26, 866},   {0x37, 850},   {0x40, 852},   {0x4D, 936},   {0x4E, 949},
    {0x4F, 950},   {0x50, 874},   {0x57, 1252},  {0x58, 1252},  {0x59, 1252},
    {0x64, 852},   {0x65, 866},   {0x66, 865},   {0x67, 861},   {0x6A, 737},
    {0x6B, 857},   {0x6C, 863},   {0x78, 950},   {0x79, 949},   {0x7A, 936},
    {0x7B, 932},   {0x7C, 874},   {0x7D, 1255},  {0x7E, 1256},  {0x86, 737},
    {0x87, 852},   {0x88, 857},   {0x96, 10007}, {0x97, 10029}, {0xC8, 1250},
    {0xC9, 1251},  {0xCA, 1254},  {0xCB, 1253},  {0xCC, 1257},
};

// iconv_open reports failure with this value, not with null. The members hold null for a missing
// converter, so it is filtered out before a handle is stored.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

int CodePage::fromLanguageDriver(quint8 driver)
{
    for (const DriverEntry &e : kDrivers)
        if (e.driver == driver)
            return e.codePage;
    return 0;
}

// The first match wins: 437 gives 0x01 and 1252 gives 0x03, although later entries share those
// pages. 0 means that no driver byte is known for the page.
quint8 CodePage::languageDriverOf(int codePage)
{
    for (const DriverEntry &e : kDrivers)
        if (e.codePage == codePage)
            return e.driver;
    return 0;
}

QByteArray CodePage::iconvName(int codePage)
{
    switch (codePage) {
    case 10000: return QByteArrayLiteral("MACINTOSH");
    case 10007: return QByteArrayLiteral("MAC-CYRILLIC");
    case 10029: return QByteArrayLiteral("MAC-CENTRALEUROPE");
    case 0: return {};
    default: break;
    }
    const QByteArray name = "CP" + QByteArray::number(codePage);
    // A trial opening shows whether this system's iconv knows the page; if not, the empty name
    // makes the constructor treat it as unknown.
    iconv_t cd = iconv_open("UTF-8", name.constData());
    if (cd == kNoConverter)
        return {};
    iconv_close(cd);
    return name;
}

CodePage::CodePage(int codePage)
    : m_codePage(codePage)
{
    const QByteArray name = iconvName(codePage);
    if (name.isEmpty()) {
        // An unsupported page is handled like an unrecorded one: number() then reports 0, and
        // decode tries UTF-8 before the CP1252 fallback.
        m_codePage = 0;
        iconv_t cd = iconv_open("UTF-8", "CP1252");
        if (cd != kNoConverter)
            m_fallback = cd;
        return;
    }
    iconv_t dec = iconv_open("UTF-8", name.constData());
    if (dec != kNoConverter)
        m_decoder = dec;
    iconv_t enc = iconv_open(name.constData(), "UTF-8");
    if (enc != kNoConverter)
        m_encoder = enc;
}

CodePage::~CodePage()
{
    for (void *cd : {m_decoder, m_encoder, m_fallback})
        if (cd)
            iconv_close(static_cast<iconv_t>(cd));
}

QString CodePage::decode(QByteArrayView bytes) const
{
    if (bytes.isEmpty())
        return {};
    // Every code page we map keeps ASCII as it is; most lesson text is ASCII.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // With no known page, bytes that form valid UTF-8 are taken as such. A lone 0xE0 followed by a
    // space is not valid and goes to the CP1252 converter.
    if (m_codePage == 0) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        return decodeWith(m_fallback, bytes);
    }
    return decodeWith(m_decoder, bytes);
}

QString CodePage::decodeWith(void *handle, QByteArrayView bytes) const
{
    // Without a converter each byte becomes the character of the same number, so the text is still
    // readable in part.
    if (!handle)
        return QString::fromLatin1(bytes);
    iconv_t cd = static_cast<iconv_t>(handle);
    // The handle is reused and may hold shift state from an earlier call; this puts it back to its
    // initial state.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    QByteArray out;
    out.resize(bytes.size() * 4 + 16);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    static const char replacement[] = "\xEF\xBF\xBD";

    while (inLeft > 0) {
        const size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        // Success means that the whole input was consumed; the cases below are reached on an
        // error, with in and dst standing where the conversion stopped.
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            // Resizing may move the buffer, so the write position is kept as an offset and dst is
            // rebuilt from it.
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ: a byte the code page does not define; EINVAL: a multi-byte
        // character cut off at the end. Either way one byte is replaced.
        if (outLeft < 3) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() + 16);
            dst = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        memcpy(dst, replacement, 3);
        dst += 3;
        outLeft -= 3;
        // Skipping one byte guarantees progress, and the reset lets the next byte start a fresh
        // character.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.truncate(dst - out.data());
    return QString::fromUtf8(out);
}

bool CodePage::encode(const QString &text, QByteArray *out) const
{
    const QByteArray utf8 = text.toUtf8();
    // With no known page the text is written as UTF-8, which decode tries first when reading it
    // back.
    if (m_codePage == 0 || isAscii(utf8)) {
        *out = utf8;
        return true;
    }
    if (!m_encoder)
        return false;
    iconv_t cd = static_cast<iconv_t>(m_encoder);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray result;
    result.resize(utf8.size() * 4 + 16);
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char *dst = result.data();
    size_t outLeft = size_t(result.size());
    // A character that the page cannot hold ends the encoding here, with *out still untouched.
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1))
        return false;
    // The call without input writes the closing shift sequence that a stateful encoding may need,
    // so it has to come before the length is taken.
    if (iconv(cd, nullptr, nullptr, &dst, &outLeft) == size_t(-1))
        return false;
    result.truncate(dst - result.data());
    *out = result;
    return true;
}
