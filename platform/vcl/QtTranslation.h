#pragma once

// Qt's own texts in Italian: the buttons of message boxes and the labels of
// the standard save, font and colour dialogs ("Salva", "Annulla", "Cerca in:")
// come from Qt's translation catalogue qtbase_it, which Debian ships in
// qt6-translations-l10n. The program speaks Italian whatever the user's
// locale, so the catalogue is loaded for every user. install() is called by
// every TForm and loads it once; without the catalogue Qt's texts stay
// English and the program runs on.
class QtTranslation
{
public:
    static void install();
};
