/*
 * Fills a list view with the files of one folder and remembers the path of the one selected.
 * Setting the folder or the filter runs fill(), which reads the folder, keeps the matching names,
 * sorts them and hands them with their icons to the model. A selection change then joins the
 * folder and the model's name for that row into the path that OnDblClick handlers can read. The
 * cell size is worked out separately, from the viewport width, the column count and the item
 * height.
 */
#include "TExplorerBox.h"

#include "ExplorerBoxDelegate.h"
#include "ExplorerBoxModel.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

TExplorerBox::TExplorerBox(QWidget *parent)
    : QListView(parent), m_model(new ExplorerBoxModel(this)), m_delegate(new ExplorerBoxDelegate(this))
{
    // setModel() installs a new selection model, so it must come before the connection to
    // selectionModel() below.
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns filled from top to bottom, then the next one to the right.
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // FileName follows the selection, not the current item: the view makes
    // the first item current on gaining the focus without selecting it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) { itemSelected(selected); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { fire(OnDblClick, this); });
    m_color = palette().color(QPalette::Base);
    updateItemSize();
}

TExplorerBox::~TExplorerBox() = default;

void TExplorerBox::setDirectory(const QString &directory)
{
    QString path = QDir::fromNativeSeparators(directory);
    // A relative path is resolved now, so a later change of the current directory does not move
    // the list. An empty string counts as relative and gives the current directory.
    if (QDir::isRelativePath(path))
        path = QDir::current().absoluteFilePath(path);
    // itemSelected() joins folder and name without a separator, so the slash must be here: "/data"
    // becomes "/data/", later "/data/a.dbf".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    m_directory = path;
    fill();
}

void TExplorerBox::setFilter(const QString &filter)
{
    m_filter = filter;
    // With no folder yet the filter is only stored; the first setDirectory() uses it.
    if (!m_directory.isEmpty())
        fill();
}

bool TExplorerBox::ShowFileExt() const
{
    return m_model->showFileExt();
}

void TExplorerBox::setShowFileExt(bool show)
{
    m_model->setShowFileExt(show);
}

void TExplorerBox::setColumns(int columns)
{
    // At least one column, since updateItemSize() divides the viewport width by this.
    m_columns = qMax(columns, 1);
    updateItemSize();
}

void TExplorerBox::setItemHeight(int height)
{
    m_itemHeight = qMax(height, 1);
    updateItemSize();
}

void TExplorerBox::setColor(const QColor &color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

int TExplorerBox::Count() const
{
    return m_model->rowCount();
}

QString TExplorerBox::Item(int i) const
{
    return m_model->fileName(i);
}

void TExplorerBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndex current = currentIndex();
        // The current item may be unselected. Enter then raises nothing, but the key is still
        // accepted so that it does not travel on to the parent widget.
        if (current.isValid() && selectionModel()->isSelected(current))
            fire(OnDblClick, this);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TExplorerBox::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    updateItemSize();
}

void TExplorerBox::fill()
{
    QList<ExplorerBoxModel::Entry> entries;
    // Files only: no folders, and no hidden or special (pipe, device,
    // socket) entries, which QDir leaves out unless asked for them.
    const QFileInfoList infos = QDir(m_directory).entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo &info : infos) {
        const QString name = info.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // The dot test comes first and keeps sliced() from a negative start. The rest is a
        // substring test, so an empty filter matches nothing.
        if (dot < 0 || !m_filter.contains(QStringView(name).sliced(dot), Qt::CaseSensitive))
            continue;
        entries.append({name, iconFor(info.filePath())});
    }
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        const int order = a.fileName.compare(b.fileName, Qt::CaseInsensitive);
        // Names that differ only in case are ordered by the second comparison: "A.dbf" comes
        // before "a.dbf" whatever order the folder gave.
        return order != 0 ? order < 0 : a.fileName < b.fileName;
    });
    m_model->setEntries(std::move(entries));
}

void TExplorerBox::updateItemSize()
{
    // Each column takes an equal share of the width, as in a multi-column
    // list box.
    const QSize size(qMax(viewport()->width() / m_columns, 1), m_itemHeight);
    // An unchanged size needs no new layout: with 2 columns, widths of 301 and 300 both give cells
    // 150 wide.
    if (gridSize() == size)
        return;
    m_model->setItemSize(size);
    setGridSize(size);
}

void TExplorerBox::itemSelected(const QItemSelection &selected)
{
    // Holds only the newly selected items; a mere deselection gives an empty list and leaves the
    // file name as it was.
    const QModelIndexList indexes = selected.indexes();
    if (indexes.isEmpty())
        return;
    m_fileName = m_directory + m_model->fileName(indexes.first().row());
}

QIcon TExplorerBox::iconFor(const QString &path)
{
    // The key keeps its letter case, so "dbf" and "DBF" have separate entries.
    const QString suffix = QFileInfo(path).suffix();
    const auto known = m_icons.constFind(suffix);
    if (known != m_icons.constEnd())
        return *known;
    static QFileIconProvider provider;
    QIcon icon = provider.icon(QFileInfo(path));
    // An icon can be non-null and still have no picture at this size, so the pixmap is checked
    // too.
    if (icon.isNull() || icon.pixmap(ExplorerBoxDelegate::IconSize).isNull())
        icon = ownFileIcon();
    m_icons.insert(suffix, icon);
    return icon;
}

QIcon TExplorerBox::ownFileIcon()
{
    // A sheet of paper with a folded corner, for files the desktop has no
    // picture for.
    constexpr int side = ExplorerBoxDelegate::IconSize;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The fixed coordinates reach x 11 and y 13, so a side under 14 would cut the sheet off.
    const QPolygon sheet({QPoint(2, 0), QPoint(8, 0), QPoint(11, 3), QPoint(11, 13), QPoint(2, 13)});
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(sheet);
    painter.drawPolyline(QPolygon({QPoint(8, 0), QPoint(8, 3), QPoint(11, 3)}));
    painter.setPen(Qt::gray);
    for (int y = 6; y <= 10; y += 2)
        painter.drawLine(4, y, 9, y);
    painter.end();
    return QIcon(pixmap);
}
