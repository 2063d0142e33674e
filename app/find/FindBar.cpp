/*
 * Searches text in registered listings and memos from one bar that moves into the panel of the
 * display being searched. Displays are registered first; opening the bar then picks one as
 * m_display, and a search fills m_matches with positions in it. Stepping moves the current match,
 * and each search or step ends by renewing the counter and the marks. Since the matches mean
 * nothing in another display, they are dropped whenever m_display changes. Changes in the searched
 * content lead to a new search that marks without scrolling.
 */
#include "FindBar.h"

#include "ApplicationKeys.h"
#include "ListingSearch.h"
#include "TAlign.h"
#include "TApplication.h"
#include "TListBox.h"
#include "TPanel.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>

namespace {
// NoFocus leaves the keyboard where it was when a button is clicked, so typing can go on in the
// field.
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setAccessibleName(name);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

FindBar::FindBar(QWidget *window)
    : QFrame(window)
    , m_label(new QLabel(QStringLiteral("Trova:"), this))
    , m_edit(new QLineEdit(this))
    , m_counter(new QLabel(this))
    , m_previous(toolButton(this, QStringLiteral("Precedente"), QStringLiteral("Precedente (Maiusc+F3)")))
    , m_next(toolButton(this, QStringLiteral("Successivo"), QStringLiteral("Successivo (F3)")))
    , m_wholeLesson(toolButton(this, QStringLiteral("Tutta la lezione"), QStringLiteral("Cerca in tutta la lezione")))
    , m_close(toolButton(this, QStringLiteral("Chiudi"), QStringLiteral("Chiudi (Esc)")))
{
    setObjectName(QStringLiteral("FindBar"));
    setAccessibleName(QStringLiteral("Trova"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    // Hidden explicitly, so that showing the parent does not show the bar; isHidden() then serves
    // as the test for a closed bar.
    hide();

    m_label->setBuddy(m_edit);
    m_edit->setAccessibleName(QStringLiteral("Trova"));
    m_edit->setPlaceholderText(QStringLiteral("Trova"));
    m_edit->setMinimumWidth(40);
    m_edit->installEventFilter(this);
    m_previous->setArrowType(Qt::UpArrow);
    m_next->setArrowType(Qt::DownArrow);
    m_wholeLesson->setText(QStringLiteral("Tutta la lezione"));
    m_close->setText(QStringLiteral("×"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 1, 1, 1);
    row->setSpacing(2);
    row->addWidget(m_label);
    row->addWidget(m_edit, 1);
    row->addWidget(m_counter);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_wholeLesson);
    row->addWidget(m_close);
    resize(width(), sizeHint().height());
    setAlign(this, alBottom);

    connect(m_edit, &QLineEdit::textChanged, this, [this] { TApplication::dispatch([this] { search(); }); });
    connect(m_previous, &QToolButton::clicked, this, [this] { TApplication::dispatch([this] { findPrevious(); }); });
    connect(m_next, &QToolButton::clicked, this, [this] { TApplication::dispatch([this] { findNext(); }); });
    connect(m_close, &QToolButton::clicked, this, [this] { TApplication::dispatch([this] { close(); }); });
    connect(m_wholeLesson, &QToolButton::clicked, this, [this] {
        TApplication::dispatch([this] {
            if (OnWholeLesson)
                OnWholeLesson(m_edit->text());
        });
    });

    // The keys work in every window of the program, whatever has the focus.
    ApplicationKeys::add(window, QStringLiteral("FindAction"), this, [this] { open(); });
    ApplicationKeys::add(window, QStringLiteral("FindNextAction"), this, [this] { findNext(); });
    ApplicationKeys::add(window, QStringLiteral("FindPreviousAction"), this, [this] { findPrevious(); });

    // Ctrl+F on no display searches the one last focused.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The focus may sit in a child of a display, hence the walk up the parents. Focus outside
        // all registered displays leaves m_lastFocused as it was.
        for (QWidget *w = now; w; w = w->parentWidget())
            if (find(w)) {
                m_lastFocused = w;
                return;
            }
    });
}

// Registers a listing and follows its model. However many notices a load sends, m_searchPosted
// lets one search into the event queue, and that search runs after the load has returned to the
// event loop.
void FindBar::addListing(TListBox *list, TPanel *panel)
{
    add({list, panel, list, nullptr});
    // A new listing, or a new decoding of it, is searched again. A listing is
    // loaded in a few steps (cleared, its lines, its four closing lines): it
    // is searched once they are all in.
    QAbstractItemModel *model = list->model();
    auto again = [this, list] {
        if (m_display != list || m_searchPosted)
            return;
        m_searchPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_searchPosted = false;
                TApplication::dispatch([this] { searchAgain(); });
            },
            Qt::QueuedConnection);
    };
    // Lines gone or decoded anew leave no mark where it no longer belongs.
    auto anew = [this, list, again] {
        // Dropped at once, not in the queued search: the old row numbers may point to other lines
        // by then. With no current match left, that search starts from the top line shown.
        if (m_display == list)
            m_matches = FindMatches();
        again();
    };
    connect(model, &QAbstractItemModel::modelReset, this, anew);
    connect(model, &QAbstractItemModel::dataChanged, this, anew);
    connect(model, &QAbstractItemModel::rowsInserted, this, again);
}

// Registers a memo. Unlike a listing it is searched again directly at each change; the marks are
// extra selections, which leave the document's contents alone, so marking does not set off another
// search.
void FindBar::addMemo(QPlainTextEdit *memo, TPanel *panel)
{
    add({memo, panel, nullptr, memo});
    // The document's own notice: it comes also when the memo's signals are
    // held back (notes emptied or replaced quietly).
    connect(memo->document(), &QTextDocument::contentsChanged, this, [this, memo] {
        if (m_display == memo)
            searchAgain();
    });
}

// Exactly one of list and memo is set in a display, and the other methods choose their way by
// testing list. The event filter lets Esc in the display close the bar.
void FindBar::add(const Display &display)
{
    m_displays << display;
    display.widget->installEventFilter(this);
}

// Matches the registered widget itself, not its children; callers walk up the parents where
// needed. The result points into m_displays, so do not keep it across an add().
const FindBar::Display *FindBar::find(const QWidget *widget) const
{
    for (const Display &d : m_displays)
        if (d.widget == widget)
            return &d;
    return nullptr;
}

// Chooses the display in this order: the one already searched if the focus is in the bar, the
// nearest registered parent of the focus, the one last focused, the first registered. With none
// registered nothing happens.
void FindBar::open()
{
    QWidget *focused = QApplication::focusWidget();
    QWidget *target = nullptr;
    if (focused && isAncestorOf(focused))
        target = m_display;
    for (QWidget *w = focused; w && !target; w = w->parentWidget())
        if (find(w))
            target = w;
    if (!target)
        target = m_lastFocused;
    if (!target && !m_displays.isEmpty())
        target = m_displays.first().widget;
    if (target)
        openFor(target);
}

void FindBar::openFor(QWidget *display)
{
    const Display *d = find(display);
    if (!d)
        return;
    if (m_display != display) {
        // Must come before m_display changes, because clearMarks() works on m_display and the old
        // display would keep its marks.
        clearMarks();
        m_matches = FindMatches();
        m_display = display;
        setParent(d->panel);
        setAlign(this, alBottom);
        resize(d->panel->width(), sizeHint().height());
    }
    // Needed after a move as well as after close(): setParent() hides a widget.
    show();
    d->panel->realign();
    // The panel may float in a window of its own that is not the active one
    // (a hit chosen in the whole lesson): the typing goes to the bar.
    if (!window()->isActiveWindow())
        window()->activateWindow();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
    search();
}

// The signal is blocked so that the new text is not first searched in the old display. Dropping
// the matches makes the search start from where the display stands, not from an earlier hit;
// openFor() then searches once.
void FindBar::openFor(QWidget *display, const QString &text)
{
    {
        const QSignalBlocker blocker(m_edit);
        m_edit->setText(text);
    }
    m_matches = FindMatches();
    openFor(display);
}

// Keeps m_display and the text typed. The focus goes back to the display, so open() finds the same
// one again.
void FindBar::close()
{
    if (isHidden())
        return;
    clearMarks();
    m_matches = FindMatches();
    hide();
    if (const Display *d = find(m_display)) {
        d->panel->realign();
        d->widget->setFocus(Qt::OtherFocusReason);
    }
}

void FindBar::search()
{
    refresh(true);
}

// For changes in the content: renews marks and counter but moves neither the listing nor the
// memo's cursor. A closed bar skips it, as opening searches anyway.
void FindBar::searchAgain()
{
    if (!isHidden())
        refresh(false);
}

// Rebuilds m_matches and picks the current one; go tells whether to bring it into view. Row and
// column are copied first, since the old match belongs to the m_matches about to be replaced.
void FindBar::refresh(bool go)
{
    const Display *d = find(m_display);
    if (!d)
        return;
    // The text is looked for from the current match, so that typing on keeps
    // to it while it still matches; with none, from where the learner is: the
    // top line shown of the listing, the cursor of a memo.
    int row = 0;
    int column = 0;
    if (const FindMatches::Match *was = m_matches.current()) {
        row = was->row;
        column = was->start;
    } else if (d->list) {
        const QModelIndex top = d->list->indexAt(QPoint(0, 0));
        row = top.isValid() ? top.row() : 0;
    } else {
        // The start of a selection whichever way it was made: anchor 20 with cursor 12, or the
        // reverse, gives 12.
        column = d->memo->textCursor().selectionStart();
    }
    const QString needle = m_edit->text();
    if (d->list) {
        m_matches = ListingSearch::find(d->list, needle);
    } else {
        // A memo counts as a single row 0, with the offset in the whole text as the column. A line
        // break takes one position in both the plain text and the cursor's count: "cd" in "ab\ncd"
        // is found at 3, which is also its cursor position.
        QList<FindMatches::Match> found;
        for (int at : FindMatches::positions(d->memo->document()->toPlainText(), needle))
            found.append({0, at, int(needle.size())});
        m_matches = FindMatches(std::move(found));
    }
    m_matches.startAt(row, column);
    if (go)
        showCurrent();
    else
        showMarks();
}

void FindBar::findNext()
{
    // With the bar closed or nothing typed, the key only opens the bar. open() runs its own
    // search, so no step is added to it.
    if (isHidden() || m_edit->text().isEmpty()) {
        open();
        return;
    }
    m_matches.next();
    showCurrent();
}

void FindBar::findPrevious()
{
    if (isHidden() || m_edit->text().isEmpty()) {
        open();
        return;
    }
    m_matches.previous();
    showCurrent();
}

void FindBar::showCurrent()
{
    const Display *d = find(m_display);
    const FindMatches::Match *m = m_matches.current();
    // Without a match the view stays where it is, but the marks and the counter are still renewed
    // below.
    if (d && m) {
        if (d->list) {
            showInContext(d->list, m->row);
        } else {
            QTextCursor cursor(d->memo->document());
            cursor.setPosition(m->start);
            d->memo->setTextCursor(cursor);
            d->memo->ensureCursorVisible();
        }
    }
    showMarks();
}

void FindBar::showInContext(TListBox *list, int row)
{
    // The match with a few lines around it, so that it is read where it
    // stands; the listing moves the least that shows them.
    QScrollBar *bar = list->verticalScrollBar();
    const int visible = qMax(1, list->viewport()->height() / qMax(1, list->ItemHeight()));
    // At most half of the other visible lines, so that both sides fit: 5 visible lines allow 2
    // above and 2 below.
    const int context = qMin(ContextLines, (visible - 1) / 2);
    const int top = bar->value();
    // With 10 lines visible from 30 and a context of 2, rows 32 to 37 move nothing; row 38 sets
    // 31, which shows 31 to 40, and row 31 sets 29. Near the ends the value may leave the range,
    // and the scroll bar clamps it.
    if (row - context < top)
        bar->setValue(row - context);
    else if (row + context > top + visible - 1)
        bar->setValue(row + context - visible + 1);
}

void FindBar::showMarks()
{
    m_counter->setText(m_matches.counterText(!m_edit->text().isEmpty()));
    // The counter's text has just changed its width, so the row may no longer fit.
    fitWidth();
    const Display *d = find(m_display);
    if (!d)
        return;
    if (d->list) {
        // A listing gets the bar itself as the source of its marks, answered row by row in
        // marks(); a memo gets a finished list.
        d->list->setMarks(this);
        return;
    }
    QList<QTextEdit::ExtraSelection> marked;
    marked.reserve(m_matches.count());
    for (int i = 0; i < m_matches.count(); ++i) {
        const FindMatches::Match &m = m_matches.matches().at(i);
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(d->memo->document());
        s.cursor.setPosition(m.start);
        s.cursor.setPosition(m.start + m.length, QTextCursor::KeepAnchor);
        s.format.setBackground(i == m_matches.currentIndex() ? QColor(255, 140, 0) : QColor(255, 255, 0));
        s.format.setForeground(Qt::black);
        marked << s;
    }
    // Replaces the whole earlier set, so an empty list also removes old marks.
    d->memo->setExtraSelections(marked);
}

void FindBar::clearMarks()
{
    const Display *d = find(m_display);
    if (!d)
        return;
    if (d->list)
        d->list->setMarks(nullptr);
    else
        d->memo->setExtraSelections({});
}

QList<ListBoxMarks::Mark> FindBar::marks(int row) const
{
    QList<Mark> found;
    const FindMatches::Match *current = m_matches.current();
    for (const FindMatches::Match &m : m_matches.inRow(row))
        found.append({m.start, m.length, current && *current == m});
    return found;
}

// Sees the keys of the field and of all registered displays. Enter counts in the field only; Esc
// counts without modifiers, in the field or the display being searched, so other displays keep
// theirs.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_edit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (key->modifiers() & Qt::ShiftModifier)
            TApplication::dispatch([this] { findPrevious(); });
        else
            TApplication::dispatch([this] { findNext(); });
        return true;
    }
    // Esc closes the bar from the display searched too.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && isVisible()
        && (watched == m_edit || watched == m_display)) {
        TApplication::dispatch([this] { close(); });
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void FindBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitWidth();
}

// Starts from the full form each time, so a widened bar gets its label and long button text back.
// The order is fixed: the label goes, then the button's text is shortened.
void FindBar::fitWidth()
{
    // What a narrow panel cannot hold goes, the label first.
    const auto fits = [this] {
        // The layout caches its minimum size, which would otherwise still count the label or text
        // just changed.
        layout()->invalidate();
        return layout()->minimumSize().width() <= width();
    };
    m_label->setVisible(true);
    m_wholeLesson->setText(QStringLiteral("Tutta la lezione"));
    if (!fits())
        m_label->setVisible(false);
    if (!fits())
        m_wholeLesson->setText(QStringLiteral("Lezione"));
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // Takes an Esc that reaches the bar itself, with any modifiers, where the filter accepts none.
    if (event->key() == Qt::Key_Escape) {
        TApplication::dispatch([this] { close(); });
        return;
    }
    QFrame::keyPressEvent(event);
}
