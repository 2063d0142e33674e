#pragma once

class TForm1;
class TFRMABOUT;
class TFRMOPEN;
class TfrmHelp;

// The program's four windows and when each is built. The main window comes
// first, as each pop-up copies its background picture. The three pop-ups
// (open lesson, about box, help) are not needed to show the strip, so none is
// built before the first showing asks for it: the about box is built when the
// splash shows it, and whatever is still missing once the first arrangement
// stands is built then (buildRemaining()), hidden, in the designed order. A
// command that needs a pop-up before that builds it on the spot. Once built,
// a pop-up lives until the program ends and is only shown and hidden.
class PopupWindows
{
public:
    // Builds the main window (its FormCreate runs) and nothing else.
    static TForm1 *createMainWindow();

    // The pop-up, built now if it does not exist yet.
    static TFRMOPEN *openLesson();
    static TFRMABOUT *about();
    static TfrmHelp *help();

    // Builds, hidden, each pop-up not built yet: open lesson, about, help.
    static void buildRemaining();
};
