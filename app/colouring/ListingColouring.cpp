#include "ListingColouring.h"

#include "TListBox.h"

#include <QAbstractItemModel>

namespace {

// Where the code starts in a listing item: after its line number prefix,
// "{", the number, "} ". Items that do not start with one are all code.
template <typename Text>
qsizetype codeStart(const Text &item)
{
    if (item.isEmpty() || item.front() != '{')
        return 0;
    for (qsizetype i = 1; i < item.size(); ++i) {
        if (item[i] == '}')
            return (i + 1 < item.size() && item[i + 1] == ' ') ? i + 2 : i + 1;
        if (item[i] != ' ' && !(item[i] >= '0' && item[i] <= '9'))
            return 0;
    }
    return 0;
}

// The text as the lexer must see it: the row shows control characters as
// their pictures (a line feed inside a line, for one), which stand for the
// characters themselves.
QString withoutControlPictures(QStringView shown)
{
    QString text = shown.toString();
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x2400 && u < 0x2420)
            c = QChar(char16_t(u - 0x2400));
        else if (u == 0x2421)
            c = QChar(char16_t(0x7F));
    }
    return text;
}

} // namespace

ListingColouring::ListingColouring(TListBox *list, QObject *parent)
    : QObject(parent), m_list(list), m_colours(PascalColours::lightSet())
{
    QAbstractItemModel *model = list->model();
    connect(model, &QAbstractItemModel::modelReset, this, &ListingColouring::forget);
    connect(model, &QAbstractItemModel::dataChanged, this, &ListingColouring::forget);
    list->setRowFormats(this);
}

ListingColouring::~ListingColouring()
{
    if (m_list)
        m_list->setRowFormats(nullptr);
}

void ListingColouring::forget()
{
    m_checkpoints.clear();
    m_run.clear();
    m_runStart = 0;
}

PascalLexer::State ListingColouring::stateAfter(int row, PascalLexer::State start) const
{
    const QByteArrayView item = m_list->itemView(row);
    return PascalLexer::stateAfter(item.sliced(codeStart(item)), start);
}

PascalLexer::State ListingColouring::stateAt(int row)
{
    if (row >= m_runStart && row - m_runStart < qsizetype(m_run.size()))
        return m_run[size_t(row - m_runStart)];
    const int runEnd = m_runStart + int(m_run.size());
    if (!m_run.empty() && row >= runEnd && row - runEnd < CheckpointInterval && row - m_runStart < MaxRunLength) {
        // A row a little below those drawn (below a selection, which is
        // drawn plain): a few lines on.
        for (int r = runEnd; r <= row; ++r)
            m_run.push_back(stateAfter(r - 1, m_run.back()));
        return m_run.back();
    }

    const size_t checkpoint = size_t(row / CheckpointInterval);
    if (m_checkpoints.empty())
        m_checkpoints.push_back(PascalLexer::State());
    while (m_checkpoints.size() <= checkpoint) {
        const int first = int(m_checkpoints.size() - 1) * CheckpointInterval;
        PascalLexer::State state = m_checkpoints.back();
        for (int r = first; r < first + CheckpointInterval; ++r)
            state = stateAfter(r, state);
        m_checkpoints.push_back(state);
    }
    PascalLexer::State state = m_checkpoints[checkpoint];
    for (int r = int(checkpoint) * CheckpointInterval; r < row; ++r)
        state = stateAfter(r, state);
    m_runStart = row;
    m_run.assign(1, state);
    return state;
}

QList<QTextLayout::FormatRange> ListingColouring::rowFormats(int row, const QString &shown, const QColor &background)
{
    if (!m_list || row < 0 || row >= m_list->Count())
        return {};
    if (background != m_background) {
        m_background = background;
        m_colours = PascalColours::forBackground(background);
    }
    const qsizetype start = codeStart(QStringView(shown));
    PascalLexer::State state = stateAt(row);
    const QList<PascalLexer::Token> tokens = PascalLexer::lexLine(withoutControlPictures(QStringView(shown).sliced(start)), state);
    return m_colours.ranges(tokens, int(start));
}
