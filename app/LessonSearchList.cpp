/*
 * Shows a pop-up that searches the whole open lesson as the user types. popup() takes a snapshot
 * of the table's texts, applySearch() turns the typed text into hits and list rows, and choosing a
 * row hides the pop-up, moves to that step and reports the hit through OnChosen. The rows and
 * m_hits share one order, which is how a row number finds its hit.
 */
#include "LessonSearchList.h"

#include "ApplicationKeys.h"
#include "GoToStep.h"
#include "PopupListKeys.h"
#include "TApplication.h"
#include "TTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

LessonSearchList::LessonSearchList(QWidget *window, TTable *table, GoToStep *goTo, QWidget *counter)
    : QFrame(window, Qt::Popup)
    , m_table(table)
    , m_goTo(goTo)
    , m_counterWidget(counter)
    , m_edit(new QLineEdit(this))
    , m_counter(new QLabel(this))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("LessonSearchList"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAccessibleName(QStringLiteral("Tutta la lezione"));
    resize(380, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Trova in tutta la lezione:"), this);
    title->setBuddy(m_edit);
    m_edit->setAccessibleName(QStringLiteral("Trova"));
    m_edit->setPlaceholderText(QStringLiteral("Trova"));
    m_list->setUniformItemSizes(true);
    m_list->setAccessibleName(QStringLiteral("Risultati nella lezione"));
    layout->addWidget(title);
    layout->addWidget(m_edit);
    layout->addWidget(m_list);
    layout->addWidget(m_counter);
    // Lets eventFilter see the edit's keys before the edit does.
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textChanged, this, [this] { TApplication::dispatch([this] { applySearch(); }); });
    connect(m_edit, &QLineEdit::returnPressed, this, &LessonSearchList::chooseCurrent);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &LessonSearchList::chooseCurrent);
    connect(m_list, &QListWidget::itemActivated, this, &LessonSearchList::chooseCurrent);

    ApplicationKeys::add(window, QStringLiteral("LessonSearchAction"), this, [this] { popup(m_edit->text()); });
}

void LessonSearchList::popup(const QString &text, QWidget *anchor)
{
    if (!m_table->Active())
        return;
    // The texts are read again at each popup, so changes made to the table since the last one are
    // found.
    m_lesson = LessonSearch(m_table->FieldTexts(QStringLiteral("DIDASCALIA")),
                            m_table->FieldTexts(QStringLiteral("DESCRIZION")),
                            m_table->FieldTexts(QStringLiteral("CODICE")));
    {
        // Without the blocker, setText would already run the search through textChanged, and the
        // explicit call below would run it again. That call is still needed when the text is
        // unchanged.
        const QSignalBlocker blocker(m_edit);
        m_edit->setText(text);
    }
    applySearch();
    m_edit->selectAll();
    // Under the find bar's panel side, or under the counter; on the screen.
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height()))
                       : m_counterWidget->mapToGlobal(QPoint(0, m_counterWidget->height()));
    if (const QScreen *screen = QGuiApplication::screenAt(at)) {
        const QRect room = screen->availableGeometry();
        // Too low for the anchor's underside, the list goes above it. With the screen's bottom at
        // 1079 and a 30 pixel high anchor at 850, 880 + 300 is too far, so the top becomes 850 -
        // 300 = 550.
        if (at.y() + height() > room.bottom() && anchor)
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // The inner qMax keeps the upper bound from falling below the lower one, which qBound
        // requires, on a screen smaller than the list; the left and top edges then win.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width())));
        at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() - height())));
    }
    move(at);
    show();
    raise();
    m_edit->setFocus();
}

void LessonSearchList::applySearch()
{
    m_hits = m_lesson.find(m_edit->text());
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    for (const LessonSearch::Hit &hit : m_hits)
        new QListWidgetItem(LessonSearch::label(hit), m_list);
    m_list->setUpdatesEnabled(true);
    // The first hit is made current so that Enter in the edit has a row to choose.
    if (!m_hits.isEmpty())
        m_list->setCurrentRow(0);
    if (m_edit->text().isEmpty())
        m_counter->clear();
    else if (m_hits.isEmpty())
        m_counter->setText(QStringLiteral("Nessun risultato"));
    else {
        // Counts steps, not hits: two hits in step 3 and one in step 7 read "In 2 passi".
        QSet<int> steps;
        for (const LessonSearch::Hit &h : m_hits)
            steps << h.step;
        m_counter->setText(steps.size() == 1 ? QStringLiteral("In 1 passo")
                                             : QStringLiteral("In %1 passi").arg(steps.size()));
    }
}

void LessonSearchList::chooseCurrent()
{
    const int row = m_list->currentRow();
    // One double click can raise both itemDoubleClicked and itemActivated; once the first has
    // hidden the list, the second stops here. Row -1 means there is no current row.
    if (row < 0 || !isVisible())
        return;
    TApplication::dispatch([this, row] { choose(row); });
}

void LessonSearchList::choose(int row)
{
    hide();
    if (row < 0 || row >= m_hits.size())
        return;
    // A copy, because a new search started from goTo or OnChosen would replace m_hits.
    const LessonSearch::Hit hit = m_hits.at(row);
    m_goTo->goTo(hit.step);
    if (OnChosen)
        OnChosen(hit, m_edit->text());
}

bool LessonSearchList::eventFilter(QObject *watched, QEvent *event)
{
    // The arrows and page keys walk the list while the typing stays in the filter.
    if (watched == m_edit && PopupListKeys::forward(event, m_list))
        return true;
    return QFrame::eventFilter(watched, event);
}

void LessonSearchList::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(e);
}
