#include "StepCodeStart.h"

#include "EDatabaseError.h"
#include "ListingColouring.h"
#include "PascalHighlighter.h"
#include "TField.h"
#include "TListBox.h"
#include "TTable.h"

#include <QAbstractItemModel>

StepCodeStart::StepCodeStart(TTable *table, TListBox *listing, ListingColouring *colouring,
                             PascalHighlighter *highlighter, QObject *parent)
    : QObject(parent), m_table(table), m_listing(listing), m_colouring(colouring), m_highlighter(highlighter)
{
    connect(table, &TTable::activeChanged, this, [this] { m_afterSteps.clear(); });
    connect(table, &TTable::recordChanged, this, &StepCodeStart::recordChanged);
    // A listing is loaded in a few steps (cleared, its lines, its four
    // closing lines): the State is looked at again once they are all in.
    QAbstractItemModel *model = listing->model();
    connect(model, &QAbstractItemModel::modelReset, this, &StepCodeStart::listingChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &StepCodeStart::listingChanged);
    connect(model, &QAbstractItemModel::dataChanged, this, &StepCodeStart::listingChanged);
}

void StepCodeStart::recordChanged()
{
    // A move keeps the table's records; the same record again, or another
    // number of records, is the lesson read anew.
    const int recNo = m_table->Active() ? m_table->RecNo() : 0;
    const int count = m_table->RecordCount();
    if (recNo == m_recNo || count != m_recordCount)
        m_afterSteps.clear();
    m_recNo = recNo;
    m_recordCount = count;
    update();
}

void StepCodeStart::listingChanged()
{
    if (m_updatePosted)
        return;
    m_updatePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_updatePosted = false;
            update();
        },
        Qt::QueuedConnection);
}

void StepCodeStart::update()
{
    m_highlighter->setStartState(current());
}

PascalLexer::State StepCodeStart::current()
{
    if (!m_table || !m_table->Active() || m_table->RecordCount() == 0)
        return PascalLexer::State();
    // A blank or broken first line says nothing of where the code stands; it
    // is reported where the step's lines are selected, not here.
    bool numeric = false;
    int first = -1;
    if (TField *field = m_table->FindField(QStringLiteral("NUMERORIGA")))
        first = field->Value().toString().trimmed().toInt(&numeric);
    if (numeric && m_listing && first >= 0 && first < m_listing->Count())
        return m_colouring->stateAt(first);
    return afterEarlierSteps(m_table->RecNo() - 1);
}

PascalLexer::State StepCodeStart::afterEarlierSteps(int record)
{
    if (record <= 0)
        return PascalLexer::State();
    if (m_afterSteps.empty()) {
        QStringList code;
        try {
            code = m_table->FieldTexts(QStringLiteral("CODICE"));
        } catch (const EDatabaseError &) {
            // A table without code: no step's code runs on into another.
            return PascalLexer::State();
        }
        PascalLexer::State state;
        m_afterSteps.reserve(size_t(code.size()));
        for (const QString &c : code) {
            state = PascalLexer::stateAfter(QStringView(c), state);
            m_afterSteps.push_back(state);
        }
    }
    return m_afterSteps.empty() ? PascalLexer::State()
                                : m_afterSteps[size_t(qMin<qsizetype>(record, qsizetype(m_afterSteps.size())) - 1)];
}
