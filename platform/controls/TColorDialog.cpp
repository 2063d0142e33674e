/*
 * Runs a modal colour choice that starts from the stored colour and replaces it only when the user
 * accepts.
 */
#include "TColorDialog.h"

#include "DialogFocusGuard.h"

#include <QColorDialog>

TColorDialog::TColorDialog(QObject *parent)
    : QObject(parent)
{
}

bool TColorDialog::Execute(QWidget *parent)
{
    QColorDialog dialog(ColorToQColor(m_color), parent);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setWindowTitle(QStringLiteral("Sfondo"));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    // Must live across exec(); declared after the dialog, it is destroyed before it.
    const DialogFocusGuard keepFocus;
    // On cancel the stored colour stays as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_color = QColorToColor(dialog.selectedColor());
    return true;
}
