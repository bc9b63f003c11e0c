#pragma once

class App;
class QuitSignals;

// The program's start, run once the event loop runs: the data folder and its
// lock, then the login window when the card store exists, or else the first
// run (the creation sheet, the new store, "Restart" and the end of the
// program).
namespace Startup {

// The application's open event. A failure has been told to the user and
// has ended the application through App::quit.
void Event_Open(App &app);

// A quit asked from outside the windows (QuitSignals: a logout, a shutdown,
// a closed terminal, Ctrl+C) takes the road of File > Quit: the main
// window's close, refused with unsaved changes as Quit is, which stores the
// size and ends the program (the end waits for what runs). Before the main
// window is up, the program quits as the window up does: the login window
// closes; the first run ends as its sheet's Cancel ends it; before the
// start, the program ends before anything shows. Once the program's quit is
// decided, a request is ignored.
void quitAsked(App &app);
// Takes the signals' quit requests to quitAsked while the application object lives.
void answerQuitSignals(QuitSignals &quitSignals, App &app);

} // namespace Startup
