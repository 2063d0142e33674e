/*
 * Serves a flat list of files to views, with the full name always kept in the entry and the
 * extension cut only when the display text is asked for. Switching extensions on or off therefore
 * changes no stored data, and FileNameRole gives the same answer either way. Each setter tells the
 * views what changed, and the setters of single properties stay silent when the value is the same.
 */
#include "ExplorerBoxModel.h"

#include <QSize>

ExplorerBoxModel::ExplorerBoxModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ExplorerBoxModel::setEntries(QList<Entry> entries)
{
    // The swap must lie between the two reset calls, since a reset makes views drop their indexes,
    // selection and current row.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void ExplorerBoxModel::setShowFileExt(bool show)
{
    if (m_showFileExt == show)
        return;
    m_showFileExt = show;
    // Only the display text depends on the setting. An empty list has no first or last row to
    // name, hence the test.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {Qt::DisplayRole});
}

void ExplorerBoxModel::setItemSize(const QSize &size)
{
    if (m_itemSize == size)
        return;
    m_itemSize = size;
    // The size reaches views through the size hint role, so they are asked to lay out their rows
    // again.
    emit layoutChanged();
}

QString ExplorerBoxModel::withoutExtension(const QString &fileName)
{
    // Only the last dot counts: "a.b.txt" gives "a.b", "readme" stays whole, and ".cfg" gives an
    // empty text.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

int ExplorerBoxModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ExplorerBoxModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m_showFileExt ? entry.fileName : withoutExtension(entry.fileName);
    case Qt::DecorationRole:
        return entry.icon;
    case Qt::SizeHintRole:
        return m_itemSize;
    case FileNameRole:
        return entry.fileName;
    default:
        return QVariant();
    }
}

Qt::ItemFlags ExplorerBoxModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
