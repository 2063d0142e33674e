#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QList>
#include <QString>

// The files a TExplorerBox lists, in the order shown. Each row answers with
// the file's full name (FileNameRole), the text shown (Qt::DisplayRole: the
// name with or without its extension) and the file's icon
// (Qt::DecorationRole).
class ExplorerBoxModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { FileNameRole = Qt::UserRole };

    struct Entry
    {
        QString fileName;
        QIcon icon;
    };

    explicit ExplorerBoxModel(QObject *parent = nullptr);

    // Replaces every row.
    void setEntries(QList<Entry> entries);
    QString fileName(int row) const { return m_entries.at(row).fileName; }

    bool showFileExt() const { return m_showFileExt; }
    void setShowFileExt(bool show);
    void setItemSize(const QSize &size);

    // The name without its extension (from the last dot on).
    static QString withoutExtension(const QString &fileName);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Entry> m_entries;
    bool m_showFileExt = false;
    QSize m_itemSize{1, 16};
};
