#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>

#include <memory>

class CodePage;

// The items of a TListBox: 8-bit strings kept back to back in one buffer, so a
// listing of a hundred thousand lines costs one allocation and no object per
// line. Items appended while an update is pending are stored at once but shown
// to the views only when publish() is called, in one insertion.
class ListBoxModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ListBoxModel(QObject *parent = nullptr);
    ~ListBoxModel() override;

    // Items stored, published or not.
    int count() const { return int(m_offsets.size() - 1); }
    // Items the views know of.
    int published() const { return m_published; }

    void clear();
    // Room for that many more items and bytes, so a long listing is stored
    // without growing its buffers step by step.
    void reserve(int items, qsizetype bytes);
    // Appends an item made of the two parts one after the other.
    void append(QByteArrayView head, QByteArrayView tail = {});
    // Makes every stored item known to the views.
    void publish();

    QByteArrayView bytes(int row) const;
    QString text(int row) const;
    // Item bytes, or a start of them, as text: every decoding of the items
    // goes through here.
    QString decode(QByteArrayView bytes) const;
    // The text as a row shows it, on one line.
    static QString withControlPictures(QString text);

    bool isUtf8() const { return m_utf8; }
    void setUtf8(bool utf8);
    // The code page of items that are not UTF-8; 0 (or 1252) for Windows-1252.
    int codePage() const;
    void setCodePage(int codePage);
    int itemHeight() const { return m_itemHeight; }
    void setItemHeight(int height);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QByteArray m_bytes;
    // Item i is m_bytes[m_offsets[i], m_offsets[i + 1]).
    QList<qsizetype> m_offsets{0};
    int m_published = 0;
    bool m_utf8 = false;
    // Decoder of the text that is not UTF-8; none for Windows-1252.
    std::unique_ptr<CodePage> m_codePage;
    int m_itemHeight = 13;
};
