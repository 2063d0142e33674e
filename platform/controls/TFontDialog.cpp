/*
 * Runs a modal font dialog that starts from the stored font and replaces that font only when the
 * user accepts.
 */
#include "TFontDialog.h"

#include "DialogFocusGuard.h"

#include <QFontDialog>

TFontDialog::TFontDialog(QObject *parent)
    : QObject(parent)
{
}

bool TFontDialog::Execute(QWidget *parent)
{
    QFontDialog dialog(m_font, parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(QStringLiteral("Tipo di carattere"));
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    // Declared after the dialog, so it spans exec() and is destroyed first.
    const DialogFocusGuard keepFocus;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_font = dialog.selectedFont();
    return true;
}
