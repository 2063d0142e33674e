/*
 * Gives the main window's widgets their fixed Italian names and descriptions in one pass over the
 * structure the caller fills. Every pointer in that structure is used directly, so all the
 * controls must exist before the call. The status bar comes last, because its parts are described
 * one by one from a table.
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

void AccessibleNames::nameMainWindow(const MainWindow &form)
{
    form.window->setAccessibleName(QStringLiteral("Parvolino"));

    form.fileButton->setAccessibleName(QStringLiteral("File"));
    // The key is written out in the spoken text, so it has to change together with the File menu's
    // shortcut.
    form.fileButton->setAccessibleDescription(QStringLiteral("Apre il menu File (F10)"));
    form.openButton->setAccessibleName(QStringLiteral("Apri lezione"));
    form.aboutButton->setAccessibleName(QStringLiteral("Informazioni su Parvolino"));
    // Its hint stays the original program's English "About Velto"; screen
    // readers would otherwise read that as its description.
    form.aboutButton->setAccessibleDescription(QStringLiteral("Mostra le informazioni sul programma"));
    form.exitButton->setAccessibleName(QStringLiteral("Esci"));
    form.navigator->setAccessibleName(QStringLiteral("Navigatore dei passi"));
    form.stepCounter->setAccessibleDescription(QStringLiteral("Contatore dei passi"));
    form.lessonName->setAccessibleDescription(QStringLiteral("Nome della lezione"));
    form.background->setAccessibleName(QStringLiteral("Sfondo"));
    form.colours->setAccessibleName(QStringLiteral("Colori"));

    form.code->setAccessibleName(QStringLiteral("Codice da inserire"));
    form.copyBar->setAccessibleName(QStringLiteral("Barra di copia del codice"));
    form.copyButton->setAccessibleName(QStringLiteral("Copia Codice"));
    form.listing->setAccessibleName(QStringLiteral("Listato della unit"));
    form.caption->setAccessibleDescription(QStringLiteral("Titolo del passo"));
    form.description->setAccessibleName(QStringLiteral("Descrizione"));
    form.notes->setAccessibleName(QStringLiteral("Note"));
    form.notesStatus->setAccessibleName(QStringLiteral("Stato delle note"));
    // An entry's position here is the index of the status bar panel it describes, so the order
    // must follow the bar's own.
    static const char *const panels[] = {"Modifiche alle note", "Righe delle note", "Caratteri delle note",
                                         "Salva le note"};
    // Stops at the shorter of bar and table: a bar of three panels takes the first three texts, a
    // fifth panel would get none. A longer table needs the 4 raised with it.
    for (int i = 0; i < form.notesStatus->panelCount() && i < 4; ++i)
        form.notesStatus->setPanelDescription(i, QString::fromUtf8(panels[i]));
}
