#include "TRichEdit.h"

#include "EInOutError.h"
#include "TRtfReader.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTimerEvent>
#include <QUrl>

namespace {

[[noreturn]] void cannotRead(const QString &path, const QString &reason)
{
    throw EInOutError(QStringLiteral("Impossibile leggere %1: %2").arg(path, reason));
}

} // namespace

TRichEdit::TRichEdit(QWidget *parent)
    : QTextEdit(parent)
{
    // Read-only: the user selects and copies with the mouse, and the keys
    // scroll the text; no caret is shown, since there is nothing to edit.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // With no horizontal scroll bar, a word wider than the box has to break inside itself or its
    // end would be out of reach.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAcceptRichText(false);
    // Text added by the program would otherwise pile up in the undo history.
    document()->setUndoRedoEnabled(false);
}

void TRichEdit::appendLine(const QString &line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already holds one empty block; a new block here would leave a blank first
    // line.
    if (!document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(line);
}

void TRichEdit::loadFromFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        cannotRead(path, QStringLiteral("File o directory non esistente"));
    if (info.isDir())
        cannotRead(path, QStringLiteral("È una directory"));
    if (!info.isFile())
        cannotRead(path, QStringLiteral("Non è un file regolare")); // a pipe or device could block for ever
    if (info.size() > MaxFileSize)
        cannotRead(path, QStringLiteral("File troppo grande"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        cannotRead(path, info.isReadable() ? file.errorString() : QStringLiteral("Permesso negato"));
    // A file that grows while we read is cut at the limit.
    const QByteArray bytes = file.read(MaxFileSize);
    if (file.error() != QFileDevice::NoError)
        cannotRead(path, file.errorString());

    stopFeeding();
    if (TRtfReader::looksLikeRtf(bytes)) {
        // Read apart from the box, then handed to it a piece at a time: Qt
        // lays out a document handed over whole in pieces that grow to some
        // 200,000 characters, each holding the event loop over 100 ms. Each
        // piece handed over here is laid out as it comes, and is small.
        auto *source = new QTextDocument(this);
        source->setUndoRedoEnabled(false);
        source->setDefaultFont(document()->defaultFont());
        source->setDocumentMargin(document()->documentMargin());
        TRtfReader::read(bytes, source);

        auto *text = new QTextDocument(this);
        text->setUndoRedoEnabled(false);
        text->setDefaultFont(source->defaultFont());
        text->setDocumentMargin(source->documentMargin());
        text->setDefaultTextOption(source->defaultTextOption());
        text->rootFrame()->setFrameFormat(source->rootFrame()->frameFormat());
        // The pictures are the document's resources, named by their formats.
        const QList<QTextFormat> formats = source->allFormats();
        for (const QTextFormat &format : formats) {
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QVariant picture = source->resource(QTextDocument::ImageResource, name);
            if (picture.isValid())
                text->addResource(QTextDocument::ImageResource, name, picture);
        }
        // The first paragraph's formats, which a piece starting at it does not carry.
        QTextCursor first(text);
        first.setBlockFormat(source->firstBlock().blockFormat());
        first.setBlockCharFormat(source->firstBlock().charFormat());

        const QPointer<QTextDocument> old = document();
        setDocument(text);
        // A text read before goes; the box's own first document is its
        // editing control's to keep or drop.
        if (old && old->parent() == this)
            delete old.data();

        m_source = source;
        m_target = text;
        m_fedTo = 0;
        m_fedLength = text->characterCount();
        if (feedPiece())
            m_feeder.start(0, this);
    } else {
        setPlainText(TRtfReader::decodePlainText(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }

    QTextCursor start(document());
    setTextCursor(start);
    verticalScrollBar()->setValue(0);
}

bool TRichEdit::isWhole() const
{
    return m_source == nullptr;
}

void TRichEdit::stopFeeding()
{
    m_feeder.stop();
    delete m_source;
    m_source = nullptr;
    m_target.clear();
}

// Hands the next piece of m_source to the box; false when nothing is left
// (or the box's text was changed meanwhile, which ends the handing over).
bool TRichEdit::feedPiece()
{
    if (!m_source || !m_target || m_target != document() || m_target->characterCount() != m_fedLength) {
        stopFeeding();
        return false;
    }
    // The last position before the source's final paragraph separator.
    const int end = m_source->characterCount() - 1;
    int cut = qMin(end, m_fedTo + PieceSize);
    if (cut < end) {
        // A piece ends with a paragraph of the text's own flow, never inside
        // a table: the table goes with the piece it starts in.
        QTextBlock block = m_source->findBlock(cut);
        for (QTextFrame *frame = QTextCursor(block).currentFrame(); frame && frame != m_source->rootFrame();
             frame = QTextCursor(block).currentFrame()) {
            while (frame->parentFrame() != m_source->rootFrame())
                frame = frame->parentFrame();
            block = m_source->findBlock(frame->lastPosition() + 1);
        }
        cut = qMin(end, block.position() + block.length() - 1);
    }
    QTextCursor from(m_source);
    from.setPosition(m_fedTo);
    from.setPosition(cut, QTextCursor::KeepAnchor);
    QTextCursor to(m_target);
    to.movePosition(QTextCursor::End);
    // A piece after the first starts with the separator of the paragraph
    // before it, which brings its first paragraph's formats.
    to.insertFragment(QTextDocumentFragment(from));
    m_fedTo = cut;
    m_fedLength = m_target->characterCount();
    if (cut < end)
        return true;
    stopFeeding();
    return false;
}

void TRichEdit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_feeder.timerId())
        feedPiece();
    else
        QTextEdit::timerEvent(event);
}

QStringList TRichEdit::lines() const
{
    QStringList result;
    // The single block of an empty document would otherwise come back as one empty string.
    if (document()->isEmpty())
        return result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        result.append(block.text());
    return result;
}
