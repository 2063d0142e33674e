/*
 * Asks for a file name to save under and remembers it; nothing is written to disk here. Execute
 * builds a new QFileDialog on each call from the stored filter, extension and last name, and
 * stores the choice back only when the dialog is accepted. A cancelled dialog therefore leaves
 * FileName as it was.
 */
#include "TSaveDialog.h"

#include "DialogFocusGuard.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

TSaveDialog::TSaveDialog(QObject *parent)
    : QObject(parent)
{
}

QStringList TSaveDialog::nameFilters() const
{
    QStringList result;
    const QStringList parts = m_filter.split(QLatin1Char('|'));
    // Parts are taken in pairs, and a last description without patterns is dropped. An empty
    // filter splits into one part and gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            // On Linux *.* would miss names without a dot, so it becomes a plain star.
            if (p == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << p;
            // Linux names are case-sensitive: let *.PAS find unit.pas too.
            for (const QString &other : {p.toLower(), p.toUpper()})
                if (!patterns.contains(other))
                    patterns << other;
        }
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return result;
}

bool TSaveDialog::Execute(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setWindowTitle(QStringLiteral("Salva con nome"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Qt's own dialog is needed for the name box to be found as a child widget further down.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(nameFilters());
    dialog.setDefaultSuffix(m_defaultExt);
    if (!m_fileName.isEmpty()) {
        const QFileInfo info(m_fileName);
        // A relative name is resolved against the working folder before its folder is tested.
        if (QFileInfo(info.absolutePath()).isDir()) {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        } else {
            // The last folder is gone: the name is offered in the home folder,
            // written out whole so the user sees where it will go (the dialog
            // would otherwise fall back on the working folder unseen).
            const QString offered = QDir(QDir::homePath()).filePath(info.fileName());
            dialog.setDirectory(QDir::homePath());
            dialog.selectFile(info.fileName());
            if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(offered);
        }
    }
    // Declared after the dialog, the guard lives through exec and is destroyed before the dialog
    // is.
    const DialogFocusGuard keepFocus;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_fileName = dialog.selectedFiles().constFirst();
    return true;
}
