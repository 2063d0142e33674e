/*
 * Fills a list with lessons from the step memory and the lesson folders, and opens the one
 * activated or one picked in a file chooser. Showing the widget rebuilds the rows; a lesson row
 * carries its path in an item role, which activation reads back and hands to LessonOpener. The two
 * ways of opening signal at different moments: chosen() follows a successful return from the
 * opener, choosing() precedes the chooser. Both run through TApplication::dispatch.
 */
#include "LessonShelf.h"

#include "DialogFocusGuard.h"
#include "Fonts.h"
#include "LessonCatalog.h"
#include "LessonOpener.h"
#include "RawPath.h"
#include "ResumeStore.h"
#include "TApplication.h"
#include "TImage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

namespace {
// Item role holding a lesson's path. Rows without it, the headings and the placeholder, read back
// as an empty string.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kFrame = 10;
constexpr int kButtonHeight = 24;
constexpr int kGap = 8;
} // namespace

// The background is created first so that the list and the button, its later siblings, are stacked
// above it. Members are initialised in the order the class declares them, so that order matters
// too.
LessonShelf::LessonShelf(QWidget *parent)
    : QWidget(parent)
    , m_background(new TImage(this))
    , m_list(new QListWidget(this))
    , m_other(new QPushButton(QStringLiteral("Altra lezione…"), this))
{
    setObjectName(QStringLiteral("LessonShelf"));
    m_background->setObjectName(QStringLiteral("ShelfBackground"));
    m_background->setAccessibleName(QStringLiteral("Sfondo"));

    // The look of the designed list above: red, no frame, 16-pixel rows.
    m_list->setObjectName(QStringLiteral("OtherLessons"));
    m_list->setAccessibleName(QStringLiteral("Altre lezioni"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFont(Fonts::msSansSerif(-11));
    // The view measures one row and uses its size for the rest, so the rows must share one height,
    // bold headings included.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, QColor(255, 0, 0));
    palette.setColor(QPalette::Text, Qt::black);
    // Greyed rows (lessons that are gone) must still read on red.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
    m_list->setPalette(palette);
    // Enter and a double-click both activate a row.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // Headings are enabled and can be activated by a double-click; their empty path stops them
        // here. The lambda below holds path by reference, so it relies on dispatch running it
        // before returning.
        const QString path = pathOf(item);
        if (!path.isEmpty())
            TApplication::dispatch([&] { open(path); });
    });

    m_other->setObjectName(QStringLiteral("OtherLesson"));
    m_other->setFont(Fonts::msSansSerif(-11));
    m_other->setToolTip(QStringLiteral("Apre una lezione da qualsiasi cartella"));
    m_other->setAutoDefault(false);
    connect(m_other, &QPushButton::clicked, this, [this] { TApplication::dispatch([this] { chooseOther(); }); });

    setTabOrder(m_list, m_other);
    resize(397, kHeight);
}

void LessonShelf::setPicture(const QImage &picture)
{
    m_background->setPicture(picture);
}

QString LessonShelf::pathOf(const QListWidgetItem *item)
{
    return item ? item->data(kPathRole).toString() : QString();
}

void LessonShelf::addHeading(const QString &text)
{
    auto *heading = new QListWidgetItem(text, m_list);
    QFont bold = m_list->font();
    bold.setBold(true);
    heading->setFont(bold);
    // Enabled so that it is drawn in full colour, never selectable: the
    // keyboard and the mouse choose only lessons.
    heading->setFlags(Qt::ItemIsEnabled);
}

// Clearing deletes the old items, so no item pointer may be kept across a call. Groups appear in
// the order recent, own, shared, and an empty one gets no heading. The same lesson may be listed
// in more than one group, as nothing here compares paths.
void LessonShelf::refresh()
{
    m_list->clear();
    ResumeStore store;
    if (m_memory)
        store = m_memory();
    else
        store.load();
    const auto addEntries = [this](const QList<LessonCatalog::Entry> &entries) {
        for (const LessonCatalog::Entry &entry : entries) {
            QString text = QStringLiteral("   ") + entry.title;
            if (!entry.detail.isEmpty())
                text += QStringLiteral(" · ") + entry.detail;
            auto *item = new QListWidgetItem(text, m_list);
            // The role keeps the path exactly as the catalog gave it, since that is what gets
            // opened; the readable form is only for the tooltip.
            item->setData(kPathRole, entry.path);
            const QString shown = RawPath::readable(entry.path);
            if (entry.present) {
                item->setToolTip(shown);
            } else {
                // Without flags the row is disabled: it takes the grey of the palette's disabled
                // text and cannot be selected or activated. Its spoken text drops the indent, as
                // in "LEZ1 · 7 di 12, non trovata".
                item->setFlags(Qt::NoItemFlags);
                item->setToolTip(QStringLiteral("Non trovata: ") + shown);
                // Screen readers do not say that a row is greyed.
                item->setData(Qt::AccessibleTextRole, text.trimmed() + QStringLiteral(", non trovata"));
            }
        }
    };
    const QList<LessonCatalog::Entry> recent = LessonCatalog::recent(store);
    if (!recent.isEmpty()) {
        addHeading(QStringLiteral("Lezioni recenti"));
        addEntries(recent);
    }
    const QList<LessonCatalog::Entry> own = LessonCatalog::folder(LessonCatalog::userFolder());
    if (!own.isEmpty()) {
        addHeading(QStringLiteral("Le mie lezioni"));
        addEntries(own);
    }
    QList<LessonCatalog::Entry> shared;
    // The system folders are merged first, so they share one heading however many there are.
    for (const QString &folder : LessonCatalog::systemFolders())
        shared += LessonCatalog::folder(folder);
    if (!shared.isEmpty()) {
        addHeading(QStringLiteral("Lezioni per tutti"));
        addEntries(shared);
    }
    if (m_list->count() == 0) {
        auto *none = new QListWidgetItem(QStringLiteral("Nessuna lezione recente"), m_list);
        none->setFlags(Qt::NoItemFlags);
    }
}

// The signal is sent only if openPath returns; an exception skips it, and whoever closes on
// chosen() stays open.
void LessonShelf::open(const QString &path)
{
    LessonOpener::openPath(path);
    emit chosen();
}

void LessonShelf::chooseOther()
{
    // Sent before the dialog exists, so a listener can get its window out of the way. It is not
    // taken back on cancel, and chosen() is not sent from this method.
    emit choosing();
    QFileDialog dialog(m_dialogParent);
    dialog.setObjectName(QStringLiteral("OpenLessonDialog"));
    dialog.setWindowTitle(QStringLiteral("Altra lezione"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog is used because a native one need not honour the label texts set below.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters({QStringLiteral("Lezioni e sorgenti di lezione (*.dbf *.DBF *.lesson)"),
                           QStringLiteral("Lezioni (*.dbf *.DBF)"),
                           QStringLiteral("Sorgenti di lezione (*.lesson)"),
                           QStringLiteral("Tutti i file (*)")});
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Cerca in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome file:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo di file:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Apri"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));
    // The test for an empty string is needed because QDir takes an empty path as the current
    // directory, which exists. Before the first choice, or once the remembered folder is gone, the
    // chooser starts in the home folder.
    dialog.setDirectory(QDir(m_lastFolder).exists() && !m_lastFolder.isEmpty() ? m_lastFolder : QDir::homePath());
    // Lives until the method returns, so it spans both the dialog and the opening of the lesson.
    const DialogFocusGuard keepFocus;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Stored before opening, so the next chooser starts in this folder even if the lesson fails to
    // open. Cancelling leaves the old value.
    m_lastFolder = QFileInfo(path).absolutePath();
    LessonOpener::openPath(path);
}

void LessonShelf::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

void LessonShelf::resizeEvent(QResizeEvent *event)
{
    m_background->setGeometry(rect());
    // The list starts at the top edge because the part above ends with its own 10-pixel frame. At
    // 397 × 156 it is 377 × 104, and the button covers rows 122 to 145, leaving 10 pixels below
    // it.
    m_list->setGeometry(kFrame, 0, width() - 2 * kFrame, height() - 2 * kFrame - kGap - kButtonHeight);
    m_other->setGeometry(kFrame, height() - kFrame - kButtonHeight, 130, kButtonHeight);
    QWidget::resizeEvent(event);
}
