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
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAcceptRichText(false);
    document()->setUndoRedoEnabled(false);
}

void TRichEdit::appendLine(const QString &line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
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

    if (TRtfReader::looksLikeRtf(bytes)) {
        // Built apart from the box, then handed to it whole: a document filled
        // while the box shows it is laid out as it grows, and a large one
        // then all at once before its start can show. Handed over, it is laid
        // out from its start as far as the box shows, the rest a piece at a
        // time while the program waits for input.
        auto *text = new QTextDocument(this);
        text->setUndoRedoEnabled(false);
        text->setDefaultFont(document()->defaultFont());
        text->setDocumentMargin(document()->documentMargin());
        TRtfReader::read(bytes, text);
        const QPointer<QTextDocument> old = document();
        setDocument(text);
        // A text read before goes; the box's own first document is its
        // editing control's to keep or drop.
        if (old && old->parent() == this)
            delete old.data();
    } else {
        setPlainText(TRtfReader::decodePlainText(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }

    QTextCursor start(document());
    setTextCursor(start);
    verticalScrollBar()->setValue(0);
}

QStringList TRichEdit::lines() const
{
    QStringList result;
    if (document()->isEmpty())
        return result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        result.append(block.text());
    return result;
}
