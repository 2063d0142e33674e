/*
 * Fills a read-only text view either line by line or from a file. loadFromFile first runs the
 * checks that can be made without opening the file, then reads the bytes, and only then lets the
 * content decide between the RTF reader and plain text. Each refusal goes through cannotRead,
 * which throws before the document is touched, so the text shown until then stays.
 */
#include "TRichEdit.h"

#include "EInOutError.h"
#include "TRtfReader.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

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
    // The limit is 67108864 bytes; a file of exactly that size is still accepted.
    if (info.size() > MaxFileSize)
        cannotRead(path, QStringLiteral("File troppo grande"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        cannotRead(path, info.isReadable() ? file.errorString() : QStringLiteral("Permesso negato"));
    // A file that grows while we read is cut at the limit.
    const QByteArray bytes = file.read(MaxFileSize);
    // A failed read also returns bytes, perhaps none, so only the error state tells it from an
    // empty file.
    if (file.error() != QFileDevice::NoError)
        cannotRead(path, file.errorString());

    if (TRtfReader::looksLikeRtf(bytes))
        TRtfReader::read(bytes, document());
    else
        setPlainText(TRtfReader::decodePlainText(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n")));

    // A fresh cursor stands at position 0 and carries no selection.
    QTextCursor start(document());
    setTextCursor(start);
    verticalScrollBar()->setValue(0);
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
