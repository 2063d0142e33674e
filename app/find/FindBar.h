#pragma once

#include "FindMatches.h"
#include "ListBoxMarks.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TListBox;
class TPanel;

// The find bar: a small strip at the bottom of the panel being searched, with
// the text looked for, "3 di 12" (or "Nessun risultato"), the previous and
// next buttons, "Tutta la lezione" and a close button; in a narrow panel the
// "Trova:" label goes, then the whole-lesson button says "Lezione". Ctrl+F opens it for the
// panel that has the focus (the unit listing, the code to insert, the
// description or the notes; the panel last focused, or the listing, when the
// focus is elsewhere); every match is marked as the text is typed, the current
// one in a stronger colour; F3 and Shift+F3 (Enter and Shift+Enter in the
// bar) go to the next and previous match, going round at either end; Esc
// closes it. The keys work whatever has the focus, in every window of the
// program.
//
// The matches follow the display: a new step's code or description, a new
// listing, typed notes are searched again while the bar is open.
class FindBar : public QFrame, private ListBoxMarks
{
    Q_OBJECT
public:
    explicit FindBar(QWidget *window);

    // The displays that can be searched, each with the panel it stands in.
    void addListing(TListBox *list, TPanel *panel);
    void addMemo(QPlainTextEdit *memo, TPanel *panel);

    // Opens the bar on display (one added), the text selected in it.
    void openFor(QWidget *display);
    // Opens the bar on display with text, marking its matches from the start.
    void openFor(QWidget *display, const QString &text);
    // Opens the bar for the display that has (or last had) the focus.
    void open();
    void close();
    void findNext();
    void findPrevious();

    QWidget *display() const { return m_display; }
    const FindMatches &matches() const { return m_matches; }
    QLineEdit *edit() const { return m_edit; }
    QLabel *counter() const { return m_counter; }
    QToolButton *wholeLessonButton() const { return m_wholeLesson; }

    // Lines of the listing shown above and below the current match, as far
    // as the panel has room for them.
    static constexpr int ContextLines = 3;

    // Asked for by "Tutta la lezione", with the text in the bar.
    std::function<void(const QString &)> OnWholeLesson;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Display
    {
        QWidget *widget;
        TPanel *panel;
        TListBox *list;        // one of these two
        QPlainTextEdit *memo;
    };

    QList<Mark> marks(int row) const override;
    const Display *find(const QWidget *widget) const;
    void add(const Display &display);
    void search();
    void searchAgain();
    void refresh(bool go);
    void showCurrent();
    void showInContext(TListBox *list, int row);
    void showMarks();
    void clearMarks();
    void fitWidth();

    QList<Display> m_displays;
    QPointer<QWidget> m_display;
    QPointer<QWidget> m_lastFocused;
    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_counter;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_wholeLesson;
    QToolButton *m_close;
    FindMatches m_matches;
    bool m_searchPosted = false;
};
