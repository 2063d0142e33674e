#pragma once

#include <QBasicTimer>
#include <QPointer>
#include <QStringList>
#include <QTextEdit>

class QTextDocument;

// The rich-text box: a read-only text view with a vertical scroll bar only,
// whose lines wrap at the box's width. Besides what QTextEdit offers:
//
// - clear() (inherited) removes every line;
// - appendLine() adds one line of plain text at the end;
// - loadFromFile() shows a file: as rich text when it is Rich Text Format,
//   else as plain text; the view then stands at the start of the text. A
//   long Rich Text is shown a piece at a time: its first piece at once, the
//   others from the event loop, each laid out as it comes, so that the box
//   never holds the program long while the rest is laid out;
// - lines() gives the text back, one string per paragraph (of a long text,
//   the paragraphs shown so far: isWhole() tells when all of it is there).
class TRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    // Larger files are refused rather than read whole into memory.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    explicit TRichEdit(QWidget *parent = nullptr);

    void appendLine(const QString &line);
    // Throws EInOutError naming the file and the reason when it cannot be read.
    void loadFromFile(const QString &path);
    QStringList lines() const;
    // False while a long text read from a file is still being handed to the
    // box; any other change to the text stops the handing over.
    bool isWhole() const;

    // About how many characters of the text are handed to the box at a
    // time: some 30 ms of layout each on a busy machine.
    static constexpr int PieceSize = 16000;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    bool feedPiece();
    void stopFeeding();

    // The text read, while it is handed to the box a piece at a time.
    QTextDocument *m_source = nullptr;
    // The box's document being filled, how far into m_source it holds the
    // text, and its length after the last piece (a different length means
    // the text was changed meanwhile).
    QPointer<QTextDocument> m_target;
    int m_fedTo = 0;
    int m_fedLength = 0;
    QBasicTimer m_feeder;
};
