#pragma once

#include "RtfTableBuilder.h"
#include "RtfTextDecoder.h"
#include "RtfTokenizer.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>

#include <vector>

class QTextDocument;

// Reads Rich Text Format into a QTextDocument, the way the help pop-up shows
// its help file. It renders text with its character formatting (bold, italic,
// underline, strike-out, size, font family, colours), paragraphs with their
// alignment, indents, spacing and tab stops, list labels, tables, and PNG or
// JPEG pictures, which become image resources of the document. Fields show
// their result text; nothing is ever run or fetched. Parts of the format it
// does not know are skipped as the format prescribes.
//
// Any bytes are safe: group nesting is capped, numbers are clamped, truncated
// or unbalanced input ends cleanly, and the time taken is linear in the input.
class TRtfReader
{
public:
    // Replaces the document's content (and its resources) by the Rich Text.
    static void read(const QByteArray &rtf, QTextDocument *document);
    // True when the bytes begin, after optional white space, with "{\rtf".
    static bool looksLikeRtf(const QByteArray &bytes);
    // Text of a file that is not Rich Text: UTF-8 when the bytes are valid
    // UTF-8, else Windows-1252.
    static QString decodePlainText(const QByteArray &bytes);

    // Groups nested deeper than this are read as part of their enclosing group.
    static constexpr int MaxDepth = 1000;

private:
    enum class Destination { Text, Skip, FontTable, ColorTable, Picture };

    struct CharState
    {
        int font = -1;      // -1: the document's default font (\deff)
        int fontSize = 24;  // half-points
        int foreground = 0; // colour table index, 0 the automatic colour
        int background = 0;
        int vertical = 0;   // 1 superscript, -1 subscript
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        bool hidden = false;
        bool operator==(const CharState &) const = default;
    };

    struct ParaState
    {
        Qt::Alignment alignment = Qt::AlignLeft;
        int leftIndent = 0; // the measures in twips
        int rightIndent = 0;
        int firstIndent = 0;
        int spaceBefore = 0;
        int spaceAfter = 0;
        QList<QTextOption::Tab> tabs; // positions in twips from the page margin
        QTextOption::TabType nextTabType = QTextOption::LeftTab;
        bool inTable = false;
        bool operator==(const ParaState &) const = default;
    };

    struct GroupState
    {
        Destination destination = Destination::Text;
        CharState chars;
        ParaState para;
        int unicodeSkip = 1; // \ucN
        bool listLabel = false; // inside \listtext or \pntext
    };

    struct FontEntry
    {
        QString family;
        int codePage = 0; // 0: the document's code page
    };

    struct Picture
    {
        enum Kind { None, Png, Jpeg, Unsupported } kind = None;
        int goalWidth = 0; // twips
        int goalHeight = 0;
        int scaleX = 100;  // per cent
        int scaleY = 100;
        QByteArray data;
        int pendingNibble = -1;
    };

    explicit TRtfReader(QTextDocument *document);

    void parse(QByteArrayView rtf);
    void finish();

    GroupState &top() { return m_groups.back(); }
    void openGroup();
    void closeGroup();
    void handleControlWord(const RtfTokenizer::Token &token);
    void handleControlSymbol(char symbol);
    void handleText(QByteArrayView bytes);
    void handleHexByte(unsigned char byte);
    bool consumeSkippedCharacter(RtfTokenizer::Token &token);

    // Output.
    void beginContent();
    void appendBytes(QByteArrayView bytes);
    void appendChar(char16_t c);
    void prepareRun();
    void decodePendingBytes();
    void flushRun();
    void applyBlockFormat();
    void endParagraph();
    void endCell();
    void endRow();
    void insertPicture();

    // Tables of the document header.
    void fontTableText(QByteArrayView bytes);
    void commitFont();
    void colorTableText(QByteArrayView bytes);
    void pictureText(QByteArrayView bytes);

    int codePageOf(const CharState &chars) const;
    QTextCharFormat charFormat(const CharState &chars) const;
    QTextBlockFormat blockFormat(const ParaState &para) const;
    QColor colorAt(int index) const;
    qreal twipsToPixels(int twips) const { return twips * m_pixelsPerInch / 1440; }

    QTextDocument *m_document;
    QTextCursor m_cursor;
    RtfTextDecoder m_decoder;
    RtfTableBuilder m_table;
    qreal m_pixelsPerInch; // the screen's font resolution

    std::vector<GroupState> m_groups;
    int m_flattenedDepth = 0;   // groups past MaxDepth still open
    bool m_ignorableNext = false; // after \*
    int m_skipCharacters = 0;   // fallback characters left after \uN
    bool m_ended = false;       // the outermost group has closed

    int m_ansiCodePage = RtfTextDecoder::Windows1252;
    int m_defaultFont = 0;
    int m_defaultTab = 0; // twips; 0 until \deftab
    QHash<int, FontEntry> m_fonts;
    int m_fontNumber = -1;
    FontEntry m_fontEntry;
    QString m_fontName;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    QList<int> m_cellRights;
    Picture m_picture;
    int m_pictureCount = 0;
    qint64 m_decodedPixels = 0;

    // The run of text not yet inserted, all in one character format.
    CharState m_runChars;
    QTextCharFormat m_runFormat;
    bool m_runFormatStale = false; // the font or colour table changed since it was built
    QString m_run;
    QByteArray m_pendingBytes;
    int m_pendingCodePage = 0;

    ParaState m_lastPara;
    QTextBlockFormat m_lastBlockFormat;
};
