/*
 * Runs the whole-lesson search behind a pop-up: the typed text goes through applySearch() to the
 * lesson's gathered texts, and the hits found there fill the list and the counter. indexLesson()
 * gathers the texts only while m_indexed is false, as it is after the table's active state changes
 * or lessonRead() is called. The hits refer back to m_lesson, so they are emptied before it is
 * replaced. A choice ends in choose(), which hides the pop-up, moves to the step and then tells
 * OnChosen.
 */
#include "LessonSearchList.h"

#include "ApplicationKeys.h"
#include "GoToStep.h"
#include "LessonSearchHits.h"
#include "PopupListKeys.h"
#include "TApplication.h"
#include "TTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QVBoxLayout>

LessonSearchList::LessonSearchList(QWidget *window, TTable *table, GoToStep *goTo, QWidget *counter)
    : QFrame(window, Qt::Popup)
    , m_table(table)
    , m_goTo(goTo)
    , m_counterWidget(counter)
    , m_edit(new QLineEdit(this))
    , m_counter(new QLabel(this))
    , m_list(new QListView(this))
    , m_hits(new LessonSearchHits(this))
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
    m_list->setModel(m_hits);
    // With one size for all rows the view need not measure each of them, which would make every
    // row's excerpt.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAccessibleName(QStringLiteral("Risultati nella lezione"));
    layout->addWidget(title);
    layout->addWidget(m_edit);
    layout->addWidget(m_list);
    layout->addWidget(m_counter);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textChanged, this, [this] { TApplication::dispatch([this] { applySearch(); }); });
    connect(m_edit, &QLineEdit::returnPressed, this, &LessonSearchList::chooseCurrent);
    connect(m_list, &QListView::doubleClicked, this, &LessonSearchList::chooseCurrent);
    // A double-click can give both signals; once choose() has hidden the pop-up, the isVisible()
    // test in chooseCurrent() drops the later one.
    connect(m_list, &QListView::activated, this, &LessonSearchList::chooseCurrent);
    // A lesson opened or closed: its texts are gathered at the next search.
    connect(m_table, &TTable::activeChanged, this, [this] {
        m_indexed = false;
        m_hits->setHits(nullptr, {}, 0);
    });

    ApplicationKeys::add(window, QStringLiteral("LessonSearchAction"), this, [this] { popup(m_edit->text()); });
}

void LessonSearchList::popup(const QString &text, QWidget *anchor)
{
    if (!m_table->Active())
        return;
    indexLesson();
    {
        // The signals are held back so that the search runs once, by the direct call below, which
        // is also needed when the text is unchanged and textChanged would stay silent.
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
        // With no room below, the pop-up goes above the anchor: at y 900, 300 high, it would end
        // at 1200 on a screen ending at 1039, so an anchor whose top is at 870 puts it at 570.
        if (at.y() + height() > room.bottom() && anchor)
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // qMax keeps the upper bound from falling below the lower one, as qBound needs; on a
        // screen narrower than the pop-up the left edge wins.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width())));
        at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() - height())));
    }
    move(at);
    show();
    raise();
    m_edit->setFocus();
}

void LessonSearchList::indexLesson()
{
    if (m_indexed)
        return;
    m_hits->setHits(nullptr, {}, 0);
    m_lesson = LessonSearch(m_table->FieldTexts(QStringLiteral("DIDASCALIA")),
                            m_table->FieldTexts(QStringLiteral("DESCRIZION")),
                            m_table->FieldTexts(QStringLiteral("CODICE")));
    m_indexed = true;
}

void LessonSearchList::lessonRead()
{
    m_indexed = false;
    m_hits->setHits(nullptr, {}, 0);
    if (isVisible() && m_table->Active()) {
        indexLesson();
        applySearch();
    }
}

void LessonSearchList::applySearch()
{
    const QString text = m_edit->text();
    m_hits->setHits(&m_lesson, m_indexed ? m_lesson.places(text) : QList<LessonSearch::Hit>(), int(text.size()));
    // The first hit is made current so that Enter in the edit goes to it without a move in the
    // list.
    if (m_hits->rowCount() > 0)
        m_list->setCurrentIndex(m_hits->index(0));
    // The counter tells steps, not hits: four hits spread over steps 2 and 5 read "In 2 passi".
    const int steps = m_hits->steps();
    if (text.isEmpty())
        m_counter->clear();
    else if (steps == 0)
        m_counter->setText(QStringLiteral("Nessun risultato"));
    else
        m_counter->setText(steps == 1 ? QStringLiteral("In 1 passo") : QStringLiteral("In %1 passi").arg(steps));
}

void LessonSearchList::chooseCurrent()
{
    const int row = m_list->currentIndex().row();
    if (row < 0 || !isVisible())
        return;
    TApplication::dispatch([this, row] { choose(row); });
}

void LessonSearchList::choose(int row)
{
    // Hidden before the move, so the pop-up is gone even when goTo() throws.
    hide();
    if (row < 0 || row >= m_hits->rowCount())
        return;
    // A copy with its excerpt, taken before the move, so that OnChosen gets this hit even if the
    // model is reset meanwhile.
    const LessonSearch::Hit hit = m_hits->hit(row);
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
