/*
 * Turns a stream of Rich Text bytes into the contents of a QTextDocument. parse() takes one token
 * at a time: braces push and pop a stack of group states, control words change the top state or
 * act on the document, and text goes where that state's destination sends it. Body text waits in
 * two buffers, raw bytes to be decoded and then a Unicode run to be inserted, so a change of
 * format, block or cell has to flush them first. Paragraph properties are applied when a paragraph
 * or cell ends, because the words that set them may come after its text. finish() must follow
 * parse() to write what is still buffered and close an open table.
 */
#include "TRtfReader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QScreen>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// The order matters from Pard to TabDecimal: handleControlWord() tests that range to recognise
// paragraph words and ignores them inside list labels. A new paragraph property belongs inside the
// range, anything else outside it.
enum class Keyword {
    // Destinations.
    FontTable, ColorTable, Picture, ShapePicture, ListLabel, SkipDestination,
    // Document.
    Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, DefaultTab,
    // Font table entries.
    Font, Charset, FontCodePage,
    // Colour table entries.
    Red, Green, Blue,
    // Character formatting.
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, FontSize, Foreground, Background,
    Hidden, Superscript, Subscript, NoSuperSub,
    // Paragraph formatting.
    Pard, AlignLeft, AlignCenter, AlignRight, AlignJustify, LeftIndent, RightIndent, FirstIndent,
    SpaceBefore, SpaceAfter, InTable, TabStop, TabRight, TabCenter, TabDecimal,
    // Tables.
    RowDefaults, CellRight, Cell, Row,
    // Breaks and characters.
    Par, Line, Tab, Page, Section, Unicode, UnicodeSkip, Character,
    // Pictures.
    PngBlip, JpegBlip, OtherBlip, PictureWidthGoal, PictureHeightGoal, PictureScaleX, PictureScaleY,
};

// What a control word means to the reader. Several words may share one keyword, which is how
// spelling variants and similar styles are folded together.
struct KeywordInfo
{
    Keyword keyword;
    char16_t character = 0; // for Keyword::Character
};

// Built on the first call and shared by later ones. The keys are views of string literals, so they
// stay valid for the life of the program and a lookup copies nothing.
const std::unordered_map<std::string_view, KeywordInfo> &keywords()
{
    static const std::unordered_map<std::string_view, KeywordInfo> table = [] {
        std::unordered_map<std::string_view, KeywordInfo> t;
        // emplace keeps the entry already there, so if a word were added twice the first meaning
        // would win.
        auto add = [&t](std::string_view word, Keyword keyword, char16_t character = 0) {
            t.emplace(word, KeywordInfo{keyword, character});
        };
        add("fonttbl", Keyword::FontTable);
        add("colortbl", Keyword::ColorTable);
        add("pict", Keyword::Picture);
        add("shppict", Keyword::ShapePicture);
        add("listtext", Keyword::ListLabel);
        add("pntext", Keyword::ListLabel);
        // Destinations whose text is not part of the document's body.
        for (std::string_view word : {
                 "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
                 "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor",
                 "atndate", "atnicn", "atnref", "atntime", "atrfstart", "atrfend", "xe", "tc",
                 "txe", "rxe", "pn", "pnseclvl", "pntxta", "pntxtb", "listtable",
                 "listoverridetable", "revtbl", "rsidtbl", "generator", "pgdsctbl", "themedata",
                 "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "mmathPr",
                 "objdata", "objclass", "objname", "nonshppict", "shpinst", "sp", "sn", "sv",
                 "picprop", "blipuid", "docvar", "userprops", "template", "bkmkstart", "bkmkend",
                 "filetbl", "fchars", "lchars", "fldinst", "datafield", "nesttableprops",
                 "nonesttables", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn",
                 "falt", "panose", "leveltext", "levelnumbers", "listpicture", "title", "author",
                 "operator", "keywords", "comment", "doccomm", "subject", "company", "manager",
                 "category", "hlinkbase", "buptim", "creatim", "revtim", "printim", "password",
                 "private", "xform", "wgrffmtfilter", "fontemb", "fontfile", "ud", "upr"})
            add(word, Keyword::SkipDestination);

        add("ansi", Keyword::Ansi);
        add("mac", Keyword::Mac);
        add("pc", Keyword::Pc);
        add("pca", Keyword::Pca);
        add("ansicpg", Keyword::AnsiCodePage);
        add("deff", Keyword::DefaultFont);
        add("deftab", Keyword::DefaultTab);

        add("f", Keyword::Font);
        add("fcharset", Keyword::Charset);
        add("cpg", Keyword::FontCodePage);

        add("red", Keyword::Red);
        add("green", Keyword::Green);
        add("blue", Keyword::Blue);

        add("plain", Keyword::Plain);
        add("b", Keyword::Bold);
        add("i", Keyword::Italic);
        for (std::string_view word : {
                 "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash",
                 "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash",
                 "ululdbwave", "ulw", "ulwave"})
            add(word, Keyword::Underline);
        add("ulnone", Keyword::UnderlineNone);
        add("strike", Keyword::Strike);
        add("striked", Keyword::Strike);
        add("fs", Keyword::FontSize);
        add("cf", Keyword::Foreground);
        // These three words write the same field, so the last one met in a group decides the
        // background.
        add("cb", Keyword::Background);
        add("highlight", Keyword::Background);
        add("chcbpat", Keyword::Background);
        add("v", Keyword::Hidden);
        add("super", Keyword::Superscript);
        add("sub", Keyword::Subscript);
        add("nosupersub", Keyword::NoSuperSub);

        add("pard", Keyword::Pard);
        add("ql", Keyword::AlignLeft);
        add("qc", Keyword::AlignCenter);
        add("qr", Keyword::AlignRight);
        add("qj", Keyword::AlignJustify);
        add("li", Keyword::LeftIndent);
        add("ri", Keyword::RightIndent);
        add("fi", Keyword::FirstIndent);
        add("sb", Keyword::SpaceBefore);
        add("sa", Keyword::SpaceAfter);
        add("intbl", Keyword::InTable);
        add("tx", Keyword::TabStop);
        add("tqr", Keyword::TabRight);
        add("tqc", Keyword::TabCenter);
        add("tqdec", Keyword::TabDecimal);

        add("trowd", Keyword::RowDefaults);
        add("cellx", Keyword::CellRight);
        add("cell", Keyword::Cell);
        add("row", Keyword::Row);

        add("par", Keyword::Par);
        add("line", Keyword::Line);
        add("tab", Keyword::Tab);
        add("page", Keyword::Page);
        add("sect", Keyword::Section);
        add("u", Keyword::Unicode);
        add("uc", Keyword::UnicodeSkip);
        // Words that stand for one character carry it in the table, so handleControlWord() needs a
        // single case for all of them.
        add("emdash", Keyword::Character, 0x2014);
        add("endash", Keyword::Character, 0x2013);
        add("bullet", Keyword::Character, 0x2022);
        add("lquote", Keyword::Character, 0x2018);
        add("rquote", Keyword::Character, 0x2019);
        add("ldblquote", Keyword::Character, 0x201C);
        add("rdblquote", Keyword::Character, 0x201D);
        add("emspace", Keyword::Character, 0x2003);
        add("enspace", Keyword::Character, 0x2002);
        add("qmspace", Keyword::Character, 0x2005);

        add("pngblip", Keyword::PngBlip);
        add("jpegblip", Keyword::JpegBlip);
        // Picture formats that are recognised but not decoded. Mapping them to a kind of their own
        // lets pictureText() ignore their digits and insertPicture() leave the picture out.
        for (std::string_view word : {"wmetafile", "emfblip", "macpict", "pmmetafile", "dibitmap", "wbitmap"})
            add(word, Keyword::OtherBlip);
        add("picwgoal", Keyword::PictureWidthGoal);
        add("pichgoal", Keyword::PictureHeightGoal);
        add("picscalex", Keyword::PictureScaleX);
        add("picscaley", Keyword::PictureScaleY);
        return t;
    }();
    return table;
}

// Measures in twips beyond 22 inches are broken files; they are clamped so the
// layout stays sane.
constexpr int MaxTwips = 31680;
// The limits from here on bound what one document can make the reader store or draw. This one
// equals 1000 points.
constexpr int MaxFontSize = 2000; // half-points
constexpr int MaxFonts = 4096;
constexpr int MaxColors = 4096;
constexpr int MaxFontNameLength = 256;
constexpr int MaxTabStops = 64;
constexpr int MaxUnicodeSkip = 64;
constexpr int MaxPictureSide = 4000;            // pixels shown
// One picture of 4000 by 4000 pixels uses the whole allowance; insertPicture() subtracts what
// earlier pictures took.
constexpr qint64 MaxPicturePixels = 16'000'000; // decoded, for the whole document

// Text sizes are in points, which Qt turns into pixels at the screen's font
// resolution (96 dots an inch unless the desktop forces another); measures in
// twips (1440 an inch) are turned the same way, so indents, tab stops and
// column widths keep their place next to the text they line up.
qreal screenPixelsPerInch()
{
    // 96 remains the answer without a GUI application, with Qt::AA_Use96Dpi set, or when there is
    // no primary screen.
    qreal dpi = 96.0;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            dpi = screen->logicalDotsPerInchY();
    return dpi;
}

// A word without a parameter counts as 0. Callers pass 0 as the lower bound for measures that
// cannot be negative: \li-40000 becomes -31680, while \sb-200 becomes 0.
int clampTwips(const RtfTokenizer::Token &token, int low = -MaxTwips)
{
    return token.hasParameter ? qBound(low, token.parameter, MaxTwips) : 0;
}

// Toggle words follow one rule: \b and \b1 switch on, \b0 switches off.
bool switchedOn(const RtfTokenizer::Token &token)
{
    return !token.hasParameter || token.parameter != 0;
}

// Characters that QTextDocument gives a structural meaning (block and frame
// separators) or that are control codes must not reach it as text.
bool isUnsafe(char16_t c)
{
    // The tab is let through because it is ordinary text here. U+2028 is not listed either, since
    // \line and \page rely on inserting it. Unpaired surrogates are dealt with later, in
    // flushRun(), where both halves can be seen.
    return (c < 0x20 && c != u'\t') || c == 0x7F || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC;
}

void appendSanitized(QString &out, const QString &text)
{
    // Most text has nothing to remove, so the scan looks for the first unwanted character and
    // appends the string whole if there is none. Otherwise the part before it is copied in one go
    // and the rest is filtered unit by unit.
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = begin + text.size();
    const char16_t *p = begin;
    while (p != end && !isUnsafe(*p))
        ++p;
    if (p == end) {
        out.append(text);
        return;
    }
    out.append(QStringView(begin, p));
    for (; p != end; ++p) {
        if (!isUnsafe(*p))
            out.append(QChar(*p));
    }
}

} // namespace

// The cached run and block formats are computed from the same default states they are compared
// with later, so prepareRun() and applyBlockFormat() can trust a match from the very first
// character.
TRtfReader::TRtfReader(QTextDocument *document)
    : m_document(document)
    , m_cursor(document)
    , m_pixelsPerInch(screenPixelsPerInch())
{
    // openGroup() lets the stack grow to MaxDepth + 1 entries and no further, so pushing a group
    // never reallocates it.
    m_groups.reserve(MaxDepth + 1);
    m_groups.emplace_back(); // the state outside every group
    m_runFormat = charFormat(m_runChars);
    m_lastBlockFormat = blockFormat(m_lastPara);
}

// Replaces the document's contents. Switching undo off also empties the document's undo history,
// so what was there before cannot be brought back by undo even when the setting is restored at the
// end.
void TRtfReader::read(const QByteArray &rtf, QTextDocument *document)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    {
        // One edit block around the whole import makes Qt announce the changes once instead of
        // after each insertion. The inner scope destroys the reader and both cursors before undo
        // is switched back on.
        QTextCursor editBlock(document);
        editBlock.beginEditBlock();
        TRtfReader reader(document);
        reader.parse(rtf);
        reader.finish();
        editBlock.endEditBlock();
    }
    document->setUndoRedoEnabled(undo);
}

// Leading blanks are tolerated. Empty or all-blank input leaves an empty view after the loop,
// which does not match.
bool TRtfReader::looksLikeRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return QByteArrayView(bytes).sliced(i).startsWith("{\\rtf");
}

// Tries UTF-8 first and, if a single sequence is invalid, decodes the whole input again as
// Windows-1252. A lone byte E9, for example, is not valid UTF-8 and comes out as é.
QString TRtfReader::decodePlainText(const QByteArray &bytes)
{
    // Without the stateless flag, a sequence cut off at the end would be held back for a next call
    // instead of being reported as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return RtfTextDecoder::decodeWindows1252(bytes);
}

// Runs until the input ends or closeGroup() sets m_ended on the brace that closes the outermost
// group, so bytes after that brace are never interpreted.
void TRtfReader::parse(QByteArrayView rtf)
{
    RtfTokenizer tokenizer(rtf);
    while (!m_ended) {
        RtfTokenizer::Token token = tokenizer.next();
        if (token.type == RtfTokenizer::Type::End)
            break;
        if (m_skipCharacters > 0 && consumeSkippedCharacter(token))
            continue;
        // \* applies to the control word right after it, so another token in between cancels it.
        // Control words are left out of this test because handleControlWord() reads the flag and
        // clears it itself.
        if (token.type != RtfTokenizer::Type::ControlWord
            && !(token.type == RtfTokenizer::Type::ControlSymbol && token.symbol == '*'))
            m_ignorableNext = false;

        switch (token.type) {
        case RtfTokenizer::Type::GroupStart:
            openGroup();
            break;
        case RtfTokenizer::Type::GroupEnd:
            closeGroup();
            break;
        case RtfTokenizer::Type::ControlWord:
            handleControlWord(token);
            break;
        case RtfTokenizer::Type::ControlSymbol:
            handleControlSymbol(token.symbol);
            break;
        case RtfTokenizer::Type::HexByte:
            handleHexByte(token.byte);
            break;
        case RtfTokenizer::Type::Text:
            handleText(token.data);
            break;
        case RtfTokenizer::Type::Binary:
            // \binN delivers raw bytes, so they bypass the hexadecimal decoding in pictureText().
            // Binary data anywhere else is dropped.
            if (top().destination == Destination::Picture
                && (m_picture.kind == Picture::Png || m_picture.kind == Picture::Jpeg))
                m_picture.data.append(token.data);
            break;
        case RtfTokenizer::Type::End:
            break;
        }
    }
}

// After \uN the next \ucN characters are the fallback for readers without
// Unicode: a byte of text, an escape or a control word each counts as one.
// A group brace ends the fallback early.
bool TRtfReader::consumeSkippedCharacter(RtfTokenizer::Token &token)
{
    switch (token.type) {
    case RtfTokenizer::Type::GroupStart:
    case RtfTokenizer::Type::GroupEnd:
    case RtfTokenizer::Type::End:
        // Returning false matters here: the brace ends the fallback but must still open or close
        // its group.
        m_skipCharacters = 0;
        return false;
    case RtfTokenizer::Type::Text: {
        const qsizetype dropped = qMin<qsizetype>(m_skipCharacters, token.data.size());
        m_skipCharacters -= int(dropped);
        token.data = token.data.sliced(dropped);
        return token.data.isEmpty();
    }
    default:
        // The token is swallowed without being acted on, so a formatting word inside a fallback
        // changes nothing.
        --m_skipCharacters;
        return true;
    }
}

void TRtfReader::finish()
{
    // Set once at the end: changing it marks the whole document for layout.
    QTextOption option = m_document->defaultTextOption();
    option.setTabStopDistance(m_defaultTab > 0 ? twipsToPixels(m_defaultTab) : 80.0); // 80: Qt's own default
    m_document->setDefaultTextOption(option);

    // The last paragraph need not end with \par, so its text and format may still be waiting. They
    // have to be written while the cursor is in that paragraph or cell, hence before the table is
    // ended.
    flushRun();
    applyBlockFormat();
    if (m_table.isActive())
        m_table.end(m_cursor);

    // The closing \par of the last paragraph leaves an empty block behind.
    const QTextBlock last = m_document->lastBlock();
    // A block of length 1 holds nothing but its separator. It is joined to the one before only if
    // that one lies in the root frame; when it is inside a table, the empty block stays, because
    // Qt needs a block after a table.
    const QTextBlock previous = last.previous();
    if (last.length() == 1 && previous.isValid()
        && QTextCursor(previous).currentFrame() == m_document->rootFrame()) {
        QTextCursor cursor(last);
        cursor.deletePreviousChar();
    }
}

void TRtfReader::openGroup()
{
    m_skipCharacters = 0;
    // Beyond the depth limit groups are counted rather than stacked. Their words then act on the
    // deepest stored state, and closeGroup() uses up this count first so that braces stay matched.
    if (int(m_groups.size()) > MaxDepth) {
        ++m_flattenedDepth;
        return;
    }
    // A group starts as a copy of its parent, so formatting is inherited and anything nested in a
    // skipped destination is skipped as well. Popping the copy restores the parent's settings.
    GroupState child = top();
    if (child.destination == Destination::Picture)
        child.destination = Destination::Skip; // a picture's sub-groups hold only metadata
    m_groups.push_back(std::move(child));
}

void TRtfReader::closeGroup()
{
    m_skipCharacters = 0;
    if (m_flattenedDepth > 0) {
        --m_flattenedDepth;
        return;
    }
    if (m_groups.size() <= 1)
        return; // a stray closing brace before the document opened
    // Two entries are the state outside every group and the outermost group. That group is
    // deliberately not popped: finish() still reads its paragraph state to format the last block.
    if (m_groups.size() == 2) {
        m_ended = true; // the document's outermost group: anything after it is not Rich Text
        return;
    }
    const Destination closed = top().destination;
    m_groups.pop_back();
    // A name not ended by a semicolon is still waiting when its group closes and is stored here.
    // After a semicolon the name is empty and there is nothing left to do.
    if (closed == Destination::FontTable && !m_fontName.isEmpty())
        commitFont();
    // A new font or colour table can change how the same character state looks, so prepareRun()
    // must rebuild the format even though the state compares equal.
    if (closed == Destination::FontTable || closed == Destination::ColorTable)
        m_runFormatStale = true;
    // The picture is complete once the group that contained \pict closes. Since that group has
    // been popped, top() is now the surrounding one, and insertPicture() judges destination and
    // hidden text by it.
    if (closed == Destination::Picture && top().destination != Destination::Picture)
        insertPicture();
}

void TRtfReader::handleControlWord(const RtfTokenizer::Token &token)
{
    // The flag is consumed before the early returns, so it cannot leak to a later word.
    const bool ignorable = std::exchange(m_ignorableNext, false);
    GroupState &group = top();
    if (group.destination == Destination::Skip)
        return;

    const auto &table = keywords();
    const auto found = table.find(std::string_view(token.word.data(), size_t(token.word.size())));
    // An unknown word is ignored and its group's text kept, unless \* preceded it, in which case
    // the rest of the group is skipped.
    if (found == table.end()) {
        if (ignorable)
            group.destination = Destination::Skip; // an optional destination we do not know
        return;
    }
    const Keyword keyword = found->second.keyword;
    // A known word after \* skips the group too. \shppict is the exception because the picture to
    // show is nested in it; it changes no destination, so the inner \pict is handled as usual.
    if (ignorable && keyword != Keyword::ShapePicture) {
        group.destination = Destination::Skip;
        return;
    }
    if (keyword == Keyword::SkipDestination) {
        group.destination = Destination::Skip;
        return;
    }
    if (keyword == Keyword::Unicode) {
        int value = token.hasParameter ? token.parameter : 0;
        if (value < 0)
            value += 65536; // values above 32767 are written as negative 16-bit numbers
        const char16_t c = (value >= 0 && value <= 0xFFFF) ? char16_t(value) : char16_t(0xFFFD);
        if (group.destination == Destination::Text)
            appendChar(c);
        else if (group.destination == Destination::FontTable && m_fontName.size() < MaxFontNameLength)
            m_fontName.append(QChar(c));
        m_skipCharacters = group.unicodeSkip;
        return;
    }
    if (keyword == Keyword::UnicodeSkip) {
        group.unicodeSkip = token.hasParameter ? qBound(0, token.parameter, MaxUnicodeSkip) : 1;
        return;
    }

    // Each destination other than body text understands its own few words and returns. That keeps
    // \fN in the font table, for instance, from changing the font of running text.
    switch (group.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        // \fN starts a new entry. If the previous name had no semicolon it is stored first, under
        // the old number, before number and entry are replaced.
        if (keyword == Keyword::Font && token.hasParameter) {
            if (!m_fontName.isEmpty())
                commitFont();
            m_fontNumber = token.parameter;
            m_fontEntry = FontEntry();
        } else if (keyword == Keyword::Charset && token.hasParameter) {
            // \fcharset and \cpg fill the same field, so the later of the two decides the font's
            // code page.
            m_fontEntry.codePage = RtfTextDecoder::codePageForCharset(token.parameter);
        } else if (keyword == Keyword::FontCodePage && token.hasParameter) {
            m_fontEntry.codePage = token.parameter;
        }
        return;
    case Destination::ColorTable:
        if (keyword == Keyword::Red || keyword == Keyword::Green || keyword == Keyword::Blue) {
            const int value = token.hasParameter ? qBound(0, token.parameter, 255) : 0;
            (keyword == Keyword::Red ? m_red : keyword == Keyword::Green ? m_green : m_blue) = value;
            // Records that the entry names a colour at all, which distinguishes black from an
            // empty entry in colorTableText().
            m_colorSet = true;
        }
        return;
    case Destination::Picture:
        switch (keyword) {
        case Keyword::PngBlip: m_picture.kind = Picture::Png; break;
        case Keyword::JpegBlip: m_picture.kind = Picture::Jpeg; break;
        case Keyword::OtherBlip: m_picture.kind = Picture::Unsupported; break;
        case Keyword::PictureWidthGoal: m_picture.goalWidth = clampTwips(token, 0); break;
        case Keyword::PictureHeightGoal: m_picture.goalHeight = clampTwips(token, 0); break;
        // Scales are percentages, kept between 1 and 1000; a missing parameter means 100.
        case Keyword::PictureScaleX: m_picture.scaleX = token.hasParameter ? qBound(1, token.parameter, 1000) : 100; break;
        case Keyword::PictureScaleY: m_picture.scaleY = token.hasParameter ? qBound(1, token.parameter, 1000) : 100; break;
        default: break;
        }
        return;
    case Destination::Text:
        break;
    }

    CharState &chars = group.chars;
    ParaState &para = group.para;
    const bool paragraphWord = keyword >= Keyword::Pard && keyword <= Keyword::TabDecimal;
    if (paragraphWord && group.listLabel)
        return; // a list label's own \pard must not end the paragraph's table or indents

    switch (keyword) {
    case Keyword::FontTable:
        group.destination = Destination::FontTable;
        // -1 means that no \fN has been seen yet; commitFont() discards names that arrive in that
        // state.
        m_fontNumber = -1;
        m_fontEntry = FontEntry();
        m_fontName.clear();
        break;
    case Keyword::ColorTable:
        group.destination = Destination::ColorTable;
        m_colors.clear();
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        break;
    case Keyword::Picture:
        group.destination = Destination::Picture;
        m_picture = Picture();
        break;
    case Keyword::ListLabel:
        // Marks the group and, by copying, the groups nested in it. The label's text still goes
        // into the document; only its paragraph words are ignored.
        group.listLabel = true;
        break;
    // The last of these words and \ansicpg to appear sets the document's code page. It is a
    // fallback: codePageOf() prefers the page of the current font.
    case Keyword::Ansi: m_ansiCodePage = RtfTextDecoder::Windows1252; break;
    case Keyword::Mac: m_ansiCodePage = 10000; break;
    case Keyword::Pc: m_ansiCodePage = 437; break;
    case Keyword::Pca: m_ansiCodePage = 850; break;
    case Keyword::AnsiCodePage:
        if (token.hasParameter && token.parameter > 0 && token.parameter <= 65535)
            m_ansiCodePage = token.parameter;
        break;
    case Keyword::DefaultFont:
        if (token.hasParameter) {
            m_defaultFont = token.parameter;
            // Text without a font of its own uses the default font, so its format changes although
            // its character state does not.
            m_runFormatStale = true;
        }
        break;
    case Keyword::DefaultTab:
        if (token.hasParameter && token.parameter > 0)
            m_defaultTab = qMin(token.parameter, MaxTwips);
        break;
    case Keyword::Font:
        // Negative numbers are raised to 0 because a negative font in CharState means the
        // document's default font.
        if (token.hasParameter)
            chars.font = qMax(0, token.parameter);
        break;
    case Keyword::Plain:
        chars = CharState();
        break;
    case Keyword::Bold: chars.bold = switchedOn(token); break;
    case Keyword::Italic: chars.italic = switchedOn(token); break;
    case Keyword::Underline: chars.underline = switchedOn(token); break;
    case Keyword::UnderlineNone: chars.underline = false; break;
    case Keyword::Strike: chars.strike = switchedOn(token); break;
    case Keyword::Hidden: chars.hidden = switchedOn(token); break;
    case Keyword::FontSize:
        // Sizes are in half-points: a missing or non-positive one gives 24, which is 12 points,
        // and \fs1 is raised to 2, or 1 point.
        chars.fontSize = (token.hasParameter && token.parameter > 0) ? qBound(2, token.parameter, MaxFontSize) : 24;
        break;
    case Keyword::Foreground:
        chars.foreground = token.hasParameter ? qBound(0, token.parameter, MaxColors) : 0;
        break;
    case Keyword::Background:
        chars.background = token.hasParameter ? qBound(0, token.parameter, MaxColors) : 0;
        break;
    case Keyword::Superscript: chars.vertical = 1; break;
    case Keyword::Subscript: chars.vertical = -1; break;
    case Keyword::NoSuperSub: chars.vertical = 0; break;

    case Keyword::Pard: para = ParaState(); break;
    case Keyword::AlignLeft: para.alignment = Qt::AlignLeft; break;
    case Keyword::AlignCenter: para.alignment = Qt::AlignHCenter; break;
    case Keyword::AlignRight: para.alignment = Qt::AlignRight; break;
    case Keyword::AlignJustify: para.alignment = Qt::AlignJustify; break;
    case Keyword::LeftIndent: para.leftIndent = clampTwips(token); break;
    case Keyword::RightIndent: para.rightIndent = clampTwips(token); break;
    case Keyword::FirstIndent: para.firstIndent = clampTwips(token); break;
    case Keyword::SpaceBefore: para.spaceBefore = clampTwips(token, 0); break;
    case Keyword::SpaceAfter: para.spaceAfter = clampTwips(token, 0); break;
    case Keyword::InTable: para.inTable = true; break;
    case Keyword::TabRight: para.nextTabType = QTextOption::RightTab; break;
    case Keyword::TabCenter: para.nextTabType = QTextOption::CenterTab; break;
    case Keyword::TabDecimal: para.nextTabType = QTextOption::DelimiterTab; break;
    case Keyword::TabStop:
        // Positions stay in twips until blockFormat() converts them, as they still have to be
        // measured against the indents. In \tqr\tx2880\tx4320 the first stop is right-aligned and
        // the second left-aligned, because the alignment is reset after each \tx even when the
        // list is full.
        if (para.tabs.size() < MaxTabStops) {
            const QChar delimiter = para.nextTabType == QTextOption::DelimiterTab ? QChar(u'.') : QChar();
            para.tabs.append(QTextOption::Tab(clampTwips(token, 0), para.nextTabType, delimiter));
        }
        para.nextTabType = QTextOption::LeftTab;
        break;

    case Keyword::RowDefaults:
        // \trowd starts a new list of cell edges and each \cellx adds one. beginContent() hands
        // the list to the table builder when it opens a table, so the edges must precede the first
        // content of that row.
        m_cellRights.clear();
        break;
    case Keyword::CellRight:
        if (m_cellRights.size() < RtfTableBuilder::MaxColumns)
            m_cellRights.append(clampTwips(token, 0));
        break;
    case Keyword::Cell: endCell(); break;
    case Keyword::Row: endRow(); break;

    case Keyword::Par:
    case Keyword::Section:
        endParagraph();
        break;
    // A page break survives only as a line break within the paragraph.
    case Keyword::Line:
    case Keyword::Page:
        appendChar(QChar::LineSeparator);
        break;
    case Keyword::Tab: appendChar(u'\t'); break;
    case Keyword::Character: appendChar(found->second.character); break;
    default:
        break; // destinations handled above, picture words outside a picture
    }
}

void TRtfReader::handleControlSymbol(char symbol)
{
    // The flag is set whatever the destination, and parse() makes sure it lasts no longer than the
    // next token.
    if (symbol == '*') {
        m_ignorableNext = true;
        return;
    }
    const Destination destination = top().destination;
    // Font names may contain escaped braces and backslashes, so these join the name instead of
    // being treated as body text.
    if (destination == Destination::FontTable && (symbol == '{' || symbol == '}' || symbol == '\\')) {
        if (m_fontName.size() < MaxFontNameLength)
            m_fontName.append(QLatin1Char(symbol));
        return;
    }
    if (destination != Destination::Text)
        return;
    switch (symbol) {
    case '{':
    case '}':
    case '\\':
        appendChar(char16_t(symbol));
        break;
    case '~': appendChar(0x00A0); break; // no-break space
    case '-': appendChar(0x00AD); break; // optional hyphen
    case '_': appendChar(0x2011); break; // no-break hyphen
    case '\n': endParagraph(); break;    // backslash before a line break
    case '\t': appendChar(u'\t'); break;
    default: break;
    }
}

void TRtfReader::handleText(QByteArrayView bytes)
{
    switch (top().destination) {
    case Destination::Text: appendBytes(bytes); break;
    case Destination::FontTable: fontTableText(bytes); break;
    case Destination::ColorTable: colorTableText(bytes); break;
    case Destination::Picture: pictureText(bytes); break;
    case Destination::Skip: break;
    }
}

// Escaped bytes take the same route as plain ones, so a multi-byte character written as several
// escapes is put together before decoding. In font names each byte is decoded by itself as
// Windows-1252.
void TRtfReader::handleHexByte(unsigned char byte)
{
    const char c = char(byte);
    if (top().destination == Destination::Text)
        appendBytes(QByteArrayView(&c, 1));
    else if (top().destination == Destination::FontTable && m_fontName.size() < MaxFontNameLength)
        m_fontName.append(RtfTextDecoder::decodeWindows1252(QByteArrayView(&c, 1)));
}

// Opens, continues or closes the table that the coming content belongs to.
void TRtfReader::beginContent()
{
    const bool inTable = top().para.inTable;
    if (inTable) {
        if (!m_table.isActive()) {
            // The buffered run belongs to the text before the table and has to be inserted before
            // begin() moves the cursor. The other branches flush for the same reason.
            flushRun();
            m_table.begin(m_cursor, m_cellRights, m_pixelsPerInch);
        } else if (m_table.hasPendingMove()) {
            // endCell() and endRow() do not get the cursor; the move into the next cell happens
            // here, once something is there to fill it. A final \row therefore needs no cell after
            // it.
            flushRun();
            if (!m_table.moveToPending(m_cursor) && m_table.isActive())
                m_run.append(u'\t'); // no room for another column: the cells share the last one
        }
    } else if (m_table.isActive()) {
        flushRun();
        m_table.end(m_cursor);
    }
}

void TRtfReader::appendBytes(QByteArrayView bytes)
{
    // Hidden text is dropped before beginContent(), so it can neither open nor close a table.
    if (top().chars.hidden || bytes.isEmpty())
        return;
    // The order of these steps matters. beginContent() may flush and move the cursor, prepareRun()
    // may flush under the old format, and bytes already waiting must be decoded with their own
    // code page before the new one replaces it.
    beginContent();
    prepareRun();
    const int codePage = codePageOf(top().chars);
    if (codePage != m_pendingCodePage)
        decodePendingBytes();
    m_pendingCodePage = codePage;
    // Bytes are collected rather than decoded on arrival because one character may span tokens:
    // \'82\'a0 in code page 932 is the single character U+3042.
    m_pendingBytes.append(bytes);
}

void TRtfReader::appendChar(char16_t c)
{
    if (top().chars.hidden || isUnsafe(c))
        return;
    beginContent();
    prepareRun();
    // Bytes that came earlier must enter the run first, or this character would overtake them.
    decodePendingBytes();
    m_run.append(QChar(c));
}

void TRtfReader::prepareRun()
{
    // Formats are built when content arrives, not when a formatting word does, so words that
    // cancel each other out do not split the run.
    if (top().chars == m_runChars && !m_runFormatStale)
        return;
    m_runFormatStale = false;
    // flushRun() inserts with m_runFormat, so the old text has to go out before that format is
    // replaced.
    flushRun();
    m_runChars = top().chars;
    m_runFormat = charFormat(m_runChars);
}

void TRtfReader::decodePendingBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    // Uses the code page the bytes were collected under, so callers must decode before they change
    // m_pendingCodePage.
    appendSanitized(m_run, m_decoder.decode(m_pendingBytes, m_pendingCodePage));
    m_pendingBytes.resize(0);
}

void TRtfReader::flushRun()
{
    // Decoding comes first because the run may look empty while bytes are still waiting.
    decodePendingBytes();
    if (m_run.isEmpty())
        return;
    // \uN writes UTF-16 units one by one: a surrogate without its partner
    // stands for no character, and a document must hold only whole ones.
    for (qsizetype i = 0; i < m_run.size(); ++i) {
        // A complete pair is stepped over as a unit. If a format change falls between the halves,
        // they land in different runs and each is replaced by U+FFFD.
        if (m_run[i].isHighSurrogate() && i + 1 < m_run.size() && m_run[i + 1].isLowSurrogate())
            ++i;
        else if (m_run[i].isSurrogate())
            m_run[i] = QChar(QChar::ReplacementCharacter);
    }
    m_cursor.insertText(m_run, m_runFormat);
    m_run.resize(0);
}

// The conversion to a Qt format is cached with the state it came from and redone when the
// paragraph state differs. It reads the top group, so the state in force at the paragraph's end is
// the one that counts.
void TRtfReader::applyBlockFormat()
{
    const ParaState &para = top().para;
    if (!(para == m_lastPara)) {
        m_lastPara = para;
        m_lastBlockFormat = blockFormat(para);
    }
    // A new block inherits the format of the one before it, so most
    // paragraphs already have theirs; setting it costs as much as the block.
    if (m_cursor.blockFormat() != m_lastBlockFormat)
        m_cursor.setBlockFormat(m_lastBlockFormat);
}

void TRtfReader::endParagraph()
{
    // Called even for an empty paragraph, so that an empty line in a table lands in its cell and
    // one after a table closes it first.
    beginContent();
    flushRun();
    applyBlockFormat();
    // An empty block has no characters to carry a font, so its height comes from the block's own
    // character format.
    if (m_cursor.block().length() == 1) {
        prepareRun(); // an empty line as high as its font
        if (m_cursor.blockCharFormat() != m_runFormat)
            m_cursor.setBlockCharFormat(m_runFormat);
    }
    // This must come after the formatting above: up to here the cursor is still in the paragraph
    // being ended, and afterwards it is in the next one.
    m_cursor.insertBlock();
}

void TRtfReader::endCell()
{
    // Carries out a move left waiting by the previous \cell, so two \cell words in a row leave an
    // empty cell instead of ending the same one twice.
    beginContent();
    if (m_table.isActive()) {
        flushRun();
        // The last paragraph of a cell is ended by \cell and not by \par, so endParagraph() has
        // not formatted it.
        applyBlockFormat();
        m_table.endCell();
    } else {
        appendChar(u'\t'); // a cell outside any table: keep the cells apart
    }
}

void TRtfReader::endRow()
{
    // beginContent() is not called here, since a row end brings no content and must not move the
    // cursor into a further cell.
    if (m_table.isActive()) {
        flushRun();
        m_table.endRow();
    } else if (top().para.inTable) {
        endParagraph(); // the table ran out of room: one paragraph per row
    }
}

void TRtfReader::insertPicture()
{
    if (m_picture.kind != Picture::Png && m_picture.kind != Picture::Jpeg)
        return;
    if (m_picture.data.isEmpty() || top().destination != Destination::Text || top().chars.hidden)
        return;

    QBuffer buffer(&m_picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_picture.kind == Picture::Png ? "png" : "jpeg");
    const QSize size = reader.size();
    // The size is read from the header, before pixels are decoded, so an oversized picture costs
    // no memory. After one picture of 3000 by 3000 pixels, 7 million remain, and a second one of 9
    // million is left out. A size the reader cannot tell counts as invalid.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > MaxPicturePixels - m_decodedPixels)
        return; // not a picture of that kind, or larger than the document may still take
    QImage image = reader.read();
    if (image.isNull())
        return;
    m_decodedPixels += qint64(image.width()) * image.height();
    m_picture.data.clear();

    // The goal size takes precedence over the pixel size. At 96 dots an inch a goal of 1440 twips
    // is 96 pixels, and a scale of 50 makes it 48. Each side is then kept between 1 and 4000.
    qreal width = m_picture.goalWidth > 0 ? twipsToPixels(m_picture.goalWidth) : image.width();
    qreal height = m_picture.goalHeight > 0 ? twipsToPixels(m_picture.goalHeight) : image.height();
    width = qBound<qreal>(1, width * m_picture.scaleX / 100, MaxPictureSide);
    height = qBound<qreal>(1, height * m_picture.scaleY / 100, MaxPictureSide);

    // beginContent() goes first so that the picture lands in the right cell. It may also add a tab
    // to the run, and flushRun() then puts all earlier text in front of the picture.
    beginContent();
    flushRun();
    // The format refers to the image by name alone, so the counter gives every picture in the
    // document its own resource.
    const QString name = QStringLiteral("rtfimage:%1").arg(++m_pictureCount);
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    m_cursor.insertImage(format);
}

void TRtfReader::fontTableText(QByteArrayView bytes)
{
    for (char c : bytes) {
        // A semicolon ends an entry. Names longer than the limit are cut, but their semicolon is
        // still seen.
        if (c == ';') {
            commitFont();
        } else if (m_fontName.size() < MaxFontNameLength) {
            m_fontName.append(RtfTextDecoder::decodeWindows1252(QByteArrayView(&c, 1)));
        }
    }
}

void TRtfReader::commitFont()
{
    // Once the table is full new numbers are refused, while a number already present can still be
    // redefined.
    if (m_fontNumber >= 0 && (m_fonts.size() < MaxFonts || m_fonts.contains(m_fontNumber))) {
        FontEntry entry = m_fontEntry;
        entry.family = m_fontName.trimmed();
        m_fonts.insert(m_fontNumber, entry);
    }
    m_fontName.clear();
}

void TRtfReader::colorTableText(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c != ';')
            continue;
        // An entry without components stays an invalid colour, meaning the default one. In
        // ";\red255\green0\blue0;" index 0 is therefore the default and index 1 is red.
        if (m_colors.size() < MaxColors)
            m_colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
        // Components do not carry over: one that the next entry leaves out counts as 0.
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
    }
}

void TRtfReader::pictureText(QByteArrayView bytes)
{
    if (m_picture.kind != Picture::Png && m_picture.kind != Picture::Jpeg)
        return;
    for (char c : bytes) {
        int nibble;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else
            continue; // blanks between the digits
        // The first digit of a pair is kept in the picture, because line breaks can split the
        // digits into several tokens. "4" and "E" give 4 * 16 + 14 = 78, the byte 0x4E.
        if (m_picture.pendingNibble < 0) {
            m_picture.pendingNibble = nibble;
        } else {
            m_picture.data.append(char(m_picture.pendingNibble * 16 + nibble));
            m_picture.pendingNibble = -1;
        }
    }
}

int TRtfReader::codePageOf(const CharState &chars) const
{
    // A font number below 0 stands for the default font. A code page of 0, or a font missing from
    // the table, falls back to the document's code page.
    const auto it = m_fonts.constFind(chars.font < 0 ? m_defaultFont : chars.font);
    const int codePage = it != m_fonts.cend() ? it->codePage : 0;
    return codePage != 0 ? codePage : m_ansiCodePage;
}

QTextCharFormat TRtfReader::charFormat(const CharState &chars) const
{
    QTextCharFormat format;
    const auto it = m_fonts.constFind(chars.font < 0 ? m_defaultFont : chars.font);
    // Text in a symbol font has already been mapped to Unicode; naming the
    // font would make Qt look the characters up in its private encoding.
    if (it != m_fonts.cend() && !it->family.isEmpty() && it->codePage != RtfTextDecoder::SymbolCodePage)
        format.setFontFamilies(QStringList{it->family});
    // Half-points become points without rounding: 21 gives 10.5.
    format.setFontPointSize(chars.fontSize / 2.0);
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    // An invalid colour leaves the property unset, so the text keeps the colours it would have
    // without any.
    if (const QColor color = colorAt(chars.foreground); color.isValid())
        format.setForeground(color);
    if (const QColor color = colorAt(chars.background); color.isValid())
        format.setBackground(color);
    if (chars.vertical > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (chars.vertical < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    return format;
}

QTextBlockFormat TRtfReader::blockFormat(const ParaState &para) const
{
    // Word processors let text run into the page margin; a text box has
    // none, so no line starts left of the box or ends right of it.
    const int leftIndent = qMax(0, para.leftIndent);
    // A first line may hang left of the indent but not beyond the box: \li200\fi-500 gives -200,
    // so the line starts at 0.
    const int firstIndent = qMax(para.firstIndent, -leftIndent);
    QTextBlockFormat format;
    format.setAlignment(para.alignment);
    format.setLeftMargin(twipsToPixels(leftIndent));
    format.setRightMargin(twipsToPixels(qMax(0, para.rightIndent)));
    format.setTextIndent(twipsToPixels(firstIndent));
    format.setTopMargin(twipsToPixels(para.spaceBefore));
    format.setBottomMargin(twipsToPixels(para.spaceAfter));
    // Rich Text measures tab stops from the page's left margin, Qt from the
    // start of the line; lines are placed for the first line, where list
    // labels use them. A hanging indent is itself a tab stop, as in word
    // processors, unless a stop comes before it.
    const int lineStart = leftIndent + firstIndent;
    QList<QTextOption::Tab> tabs;
    if (firstIndent < 0) {
        bool stopBefore = false;
        for (const QTextOption::Tab &tab : para.tabs)
            stopBefore = stopBefore || (tab.position > lineStart && tab.position < leftIndent);
        if (!stopBefore)
            tabs.append(QTextOption::Tab(twipsToPixels(-firstIndent), QTextOption::LeftTab));
    }
    for (QTextOption::Tab tab : para.tabs) {
        // A stop at or left of the line's start could never be reached. In the example above
        // \tx720 is passed over as well, since the stop added for the hanging indent already marks
        // that place.
        if (tab.position <= lineStart || (firstIndent < 0 && tab.position == leftIndent))
            continue;
        tab.position = twipsToPixels(int(tab.position) - lineStart);
        tabs.append(tab);
    }
    // Stops may be written in any order, and the one for the hanging indent was put first, so they
    // are sorted by position.
    std::sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab &a, const QTextOption::Tab &b) {
        return a.position < b.position;
    });
    if (!tabs.isEmpty())
        format.setTabPositions(tabs);
    return format;
}

// Colour numbers are not checked against the table when they are read, so an index outside it
// yields an invalid colour here, which charFormat() treats as none.
QColor TRtfReader::colorAt(int index) const
{
    return index >= 0 && index < m_colors.size() ? m_colors.at(index) : QColor();
}
