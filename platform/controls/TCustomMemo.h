#pragma once

#include "TColor.h"
#include "TNotifyEvent.h"

#include <QPlainTextEdit>

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// What the program's memos share: a multi-line editor whose text is handed out
// with CR LF line breaks, whose selection is measured as in that text (a line
// break counts two), and whose change event fires on every change of its text.
class TCustomMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TCustomMemo(QWidget *parent = nullptr);

    QString Text() const;
    void setText(const QString &text);
    // Empties the editor without raising the change event.
    void clearQuietly();

    // Lines in the editor, a last empty line not counted.
    int LineCount() const;
    bool Modified() const;
    void setModified(bool modified);

    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    // Selection in CR LF units; values past the end are cut to the text.
    void setSelection(int start, int length);

    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

    TColor Color() const { return m_color; }
    void setColor(TColor color);
    TColor FontColor() const { return m_fontColor; }
    void setFontColor(TColor color);
    void setScrollBars(TScrollStyle style);
    void setBorderless();

    TNotifyEvent OnChange;

private:
    int toDocumentPosition(int crlfPosition) const;
    int toCrlfPosition(int documentPosition) const;
    void applyColors();

    TColor m_color = clWindow;
    TColor m_fontColor = clWindowText;
};
