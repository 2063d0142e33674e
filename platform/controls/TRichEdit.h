#pragma once

#include <QStringList>
#include <QTextEdit>

// The rich-text box: a read-only text view with a vertical scroll bar only,
// whose lines wrap at the box's width. Besides what QTextEdit offers:
//
// - clear() (inherited) removes every line;
// - appendLine() adds one line of plain text at the end;
// - loadFromFile() shows a file: as rich text when it is Rich Text Format,
//   else as plain text; the view then stands at the start of the text;
// - lines() gives the text back, one string per paragraph.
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
};
