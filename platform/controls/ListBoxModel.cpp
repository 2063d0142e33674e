/*
 * Stores items as raw bytes in one buffer and decodes them only when their text is asked for, so a
 * change of encoding needs no rewriting of the items. Appending fills the buffer and the offsets;
 * publish() then raises the row count that views see. A view's request passes through data(),
 * text() and decode(), and ends with control characters replaced for display. UTF-8 takes
 * precedence over the code page, which is kept meanwhile.
 */
#include "ListBoxModel.h"

#include "CodePage.h"
#include "EightBitText.h"

#include <QSize>

ListBoxModel::ListBoxModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

ListBoxModel::~ListBoxModel() = default;

void ListBoxModel::clear()
{
    beginResetModel();
    m_bytes = QByteArray();
    // The leading 0 must stay: count() is the number of offsets less one, and item 0 starts there.
    m_offsets = {0};
    m_published = 0;
    endResetModel();
}

void ListBoxModel::reserve(int items, qsizetype bytes)
{
    // Both amounts come on top of what is already stored; zero or less asks for nothing.
    if (items > 0)
        m_offsets.reserve(m_offsets.size() + items);
    if (bytes > 0)
        m_bytes.reserve(m_bytes.size() + bytes);
}

void ListBoxModel::append(QByteArrayView head, QByteArrayView tail)
{
    m_bytes.append(head);
    m_bytes.append(tail);
    // The end of this item is the start of the next. Appending "ab" and "c" to an empty model
    // gives the offsets 0, 3.
    m_offsets.append(m_bytes.size());
}

void ListBoxModel::publish()
{
    if (m_published == count())
        return;
    // Views must be told of the range before the row count grows. With 3 rows published and 5
    // stored, rows 3 to 4 are inserted.
    beginInsertRows(QModelIndex(), m_published, count() - 1);
    m_published = count();
    endInsertRows();
}

QByteArrayView ListBoxModel::bytes(int row) const
{
    const qsizetype start = m_offsets[row];
    // A view into the buffer, not a copy: it must not be used after append(), reserve() or
    // clear(). The row is not checked and must be below count(); it need not be published.
    return QByteArrayView(m_bytes.constData() + start, m_offsets[row + 1] - start);
}

QString ListBoxModel::text(int row) const
{
    return decode(bytes(row));
}

QString ListBoxModel::decode(QByteArrayView bytes) const
{
    if (!m_utf8 && m_codePage)
        return m_codePage->decode(bytes);
    return EightBitText::decode(bytes, m_utf8);
}

QString ListBoxModel::withControlPictures(QString text)
{
    // One line per item: control characters (a line feed inside a line, for
    // one) are shown as their visible pictures instead of breaking or
    // vanishing from the row. Tabs stay tabs.
    for (QChar &c : text) {
        // One character replaces one, so positions in the text stay the same. A line feed, 0x0A,
        // becomes U+240A; delete, 0x7F, lies outside that run and has its own picture, U+2421.
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t')
            c = QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421));
    }
    return text;
}

int ListBoxModel::codePage() const
{
    return m_codePage ? m_codePage->number() : 1252;
}

void ListBoxModel::setCodePage(int codePage)
{
    // Windows-1252 has its own decoder, and a code page the system cannot
    // convert falls back to it.
    const bool own = codePage != 0 && codePage != 1252 && !CodePage::iconvName(codePage).isEmpty();
    // Nothing to do when the wanted decoder is already in place: the same number for a code page
    // of its own, or no decoder at all for Windows-1252.
    if (own ? codePage == this->codePage() : !m_codePage)
        return;
    m_codePage = own ? std::make_unique<CodePage>(codePage) : nullptr;
    // While items are read as UTF-8 the code page has no effect on them, so the rows need no
    // repaint.
    if (m_published > 0 && !m_utf8)
        emit dataChanged(index(0), index(m_published - 1), {Qt::DisplayRole});
}

void ListBoxModel::setUtf8(bool utf8)
{
    if (m_utf8 == utf8)
        return;
    m_utf8 = utf8;
    if (m_published > 0)
        emit dataChanged(index(0), index(m_published - 1), {Qt::DisplayRole});
}

void ListBoxModel::setItemHeight(int height)
{
    if (m_itemHeight == height)
        return;
    m_itemHeight = height;
    emit layoutChanged();
}

int ListBoxModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_published;
}

QVariant ListBoxModel::data(const QModelIndex &index, int role) const
{
    // Stored but unpublished rows are answered as if they did not exist, in keeping with
    // rowCount().
    if (!index.isValid() || index.row() >= m_published)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return withControlPictures(text(index.row()));
    case Qt::SizeHintRole:
        // Width 1: a list row spans the view's width whatever this says.
        return QSize(1, m_itemHeight);
    default:
        return QVariant();
    }
}

Qt::ItemFlags ListBoxModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
