/*
 * Gives the main window and its controls the texts that screen readers speak, in one pass over a
 * form whose controls must already exist. Plain controls get an accessible name. Those that show a
 * changing value get only a description, so the value itself stays audible. The status bar is
 * described panel by panel.
 */
#include "AccessibleNames.h"

#include "TDBMemo.h"
#include "TDBNavigator.h"
#include "TDBText.h"
#include "TImage.h"
#include "TLabel3DBorder.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TStatusBar.h"
#include "TToolbarButton97.h"
#include "Velto_Panel.h"
#include "frm_main.h"

void AccessibleNames::nameMainWindow(TForm1 *form)
{
    form->setAccessibleName(QStringLiteral("Parvolino"));

    form->BTN_FILE->setAccessibleName(QStringLiteral("File"));
    // The key is only text here: if the File menu moves to another key, this string has to follow.
    form->BTN_FILE->setAccessibleDescription(QStringLiteral("Apre il menu File (F10)"));
    form->BTNOPEN->setAccessibleName(QStringLiteral("Apri lezione"));
    form->BTNVELTO->setAccessibleName(QStringLiteral("Informazioni su Parvolino"));
    // Its hint stays the original program's English "About Velto"; screen
    // readers would otherwise read that as its description.
    form->BTNVELTO->setAccessibleDescription(QStringLiteral("Mostra le informazioni sul programma"));
    form->BTNEXIT->setAccessibleName(QStringLiteral("Esci"));
    form->DBNavigator1->setAccessibleName(QStringLiteral("Navigatore dei passi"));
    form->PB->setAccessibleDescription(QStringLiteral("Contatore dei passi"));
    form->PN->setAccessibleDescription(QStringLiteral("Nome della lezione"));
    form->Image2->setAccessibleName(QStringLiteral("Sfondo"));
    form->Image11->setAccessibleName(QStringLiteral("Colori"));

    form->DBMemo2->setAccessibleName(QStringLiteral("Codice da inserire"));
    form->Panel1->setAccessibleName(QStringLiteral("Barra di copia del codice"));
    form->CopyBtn->setAccessibleName(QStringLiteral("Copia Codice"));
    form->UNIT_->setAccessibleName(QStringLiteral("Listato della unit"));
    form->DBText1->setAccessibleDescription(QStringLiteral("Titolo del passo"));
    form->DBMemo1->setAccessibleName(QStringLiteral("Descrizione"));
    form->Memo1->setAccessibleName(QStringLiteral("Note"));
    form->SJ->setAccessibleName(QStringLiteral("Stato delle note"));
    // Indexed by status bar panel, so the order must match the panels from 0 on.
    static const char *const panels[] = {"Modifiche alle note", "Righe delle note", "Caratteri delle note",
                                         "Salva le note"};
    // Both limits count: a bar with three panels gets the first three texts, and panels past the
    // fourth get none. The 4 is the array's length and must change with it.
    for (int i = 0; i < form->SJ->panelCount() && i < 4; ++i)
        form->SJ->setPanelDescription(i, QString::fromUtf8(panels[i]));
}
