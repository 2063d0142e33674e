#include "GoToStep.h"

#include "ApplicationKeys.h"
#include "PopupListKeys.h"
#include "TApplication.h"
#include "TDBNavigator.h"
#include "TTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

GoToStep::GoToStep(QWidget *window, TDBNavigator *navigator, TTable *table, QWidget *counter)
    : QFrame(window, Qt::Popup)
    , m_navigator(navigator)
    , m_table(table)
    , m_counter(counter)
    , m_filter(new QLineEdit(this))
    , m_list(new QListWidget(this))
    , m_action(new QAction(window))
{
    setObjectName(QStringLiteral("GoToStep"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAccessibleName(QStringLiteral("Vai al passo"));
    resize(320, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_filter->setPlaceholderText(QStringLiteral("Numero o parole della didascalia"));
    m_filter->setAccessibleName(QStringLiteral("Filtro dei passi"));
    m_list->setUniformItemSizes(true);
    m_list->setAccessibleName(QStringLiteral("Passi della lezione"));
    layout->addWidget(m_filter);
    layout->addWidget(m_list);
    m_filter->installEventFilter(this);
    setFocusProxy(m_filter);

    connect(m_filter, &QLineEdit::textChanged, this, &GoToStep::applyFilter);
    connect(m_filter, &QLineEdit::returnPressed, this, &GoToStep::goToSelected);
    // A double-click goes there whatever the style's activation, and so do
    // Enter in the list and the style's activation; the first of them closes
    // the list, and the others then do nothing.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &GoToStep::goToSelected);
    connect(m_list, &QListWidget::itemActivated, this, &GoToStep::goToSelected);

    // Ctrl+G works in every window of the program, whatever has the focus.
    ApplicationKeys::bind(m_action, QStringLiteral("GoToStepAction"));
    connect(m_action, &QAction::triggered, this, [this] { TApplication::dispatch([this] { popup(); }); });
    window->addAction(m_action);

    m_counter->installEventFilter(this);
}

void GoToStep::popup()
{
    if (!m_table->Active())
        return;
    m_steps = StepList(m_table->FieldTexts(QStringLiteral("DIDASCALIA")));
    {
        const QSignalBlocker blocker(m_filter);
        m_filter->clear();
    }
    applyFilter();
    const int current = m_table->RecNo();
    if (current >= 1 && current <= m_list->count())
        m_list->setCurrentRow(current - 1);
    if (QListWidgetItem *item = m_list->currentItem())
        m_list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    move(m_counter->mapToGlobal(QPoint(0, m_counter->height())));
    show();
    raise();
    m_filter->setFocus();
}

void GoToStep::applyFilter()
{
    const QString filter = m_filter->text();
    const QList<int> shown = m_steps.matches(filter);
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    for (int step : shown) {
        auto *item = new QListWidgetItem(m_steps.label(step), m_list);
        item->setData(Qt::UserRole, step);
    }
    // No step matches: the list says so in a row that cannot be chosen, so
    // that it is not left blank, to the eye or to a screen reader.
    if (shown.isEmpty()) {
        auto *none = new QListWidgetItem(QStringLiteral("Nessun passo"), m_list);
        none->setFlags(Qt::ItemIsEnabled);
    }
    m_list->setUpdatesEnabled(true);
    const int chosen = StepList::preferred(shown, filter);
    if (chosen > 0)
        m_list->setCurrentRow(int(shown.indexOf(chosen)));
}

void GoToStep::goToSelected()
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item || !isVisible() || !item->data(Qt::UserRole).isValid())
        return;
    const int step = item->data(Qt::UserRole).toInt();
    TApplication::dispatch([this, step] { goTo(step); });
}

void GoToStep::goTo(int step)
{
    hide();
    if (!m_table->Active())
        return;
    const int from = m_table->RecNo();
    m_table->setRecNo(step);
    if (m_navigator->OnClick)
        m_navigator->OnClick(m_navigator, step < from ? nbPrior : nbNext);
}

bool GoToStep::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_counter) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            TApplication::dispatch([this] { popup(); });
        return false;
    }
    // The arrows and page keys walk the list while the typing stays in the filter.
    if (watched == m_filter && PopupListKeys::forward(event, m_list))
        return true;
    return QFrame::eventFilter(watched, event);
}

void GoToStep::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(e);
}
