#pragma once

class TForm1;
class TFRMABOUT;
class TFRMOPEN;
class TfrmHelp;

// The program's four windows and when each is built. What the user sees of
// the start is the splash (the about box), for 1500 ms, then the first
// arrangement. The splash is the first window shown, before anything else is
// built (showSplash()); the main window is built while it stands, and the
// first showing of the main window waits out what is left of the 1500 ms
// (splashTimeLeft()) before the arrangement. The other two pop-ups (open
// lesson, help) are not needed to show the strip: whatever is still missing
// once the first arrangement stands is built then (buildRemaining()), hidden,
// in the designed order. A command that needs a pop-up before that builds it
// on the spot. Once built, a pop-up lives until the program ends and is only
// shown and hidden.
class PopupWindows
{
public:
    static constexpr int SplashTime = 1500;

    // Builds the about box if need be and shows it as the splash, its OK
    // button disabled, drawn before this returns. Does nothing while the
    // splash stands already.
    static void showSplash();
    // The milliseconds the splash still has to stand: SplashTime once shown
    // now, less what it stood already when showSplash() showed it earlier.
    static int splashTimeLeft();
    // Closes the splash and gives the about box its OK button back.
    static void closeSplash();

    // Builds the main window (its FormCreate runs) and nothing else.
    static TForm1 *createMainWindow();

    // The pop-up, built now if it does not exist yet.
    static TFRMOPEN *openLesson();
    static TFRMABOUT *about();
    static TfrmHelp *help();

    // Builds, hidden, each pop-up not built yet: open lesson, about, help.
    static void buildRemaining();
};
