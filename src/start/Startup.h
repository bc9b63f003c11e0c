#pragma once

class App;

// The program's start, run once the event loop runs: the data folder and its
// lock, then the login window when the card store exists, or else the first
// run (the creation sheet, the new store, "Restart" and the end of the
// program).
namespace Startup {

// The application's open event. A failure has been told to the user and
// has ended the application through App::quit.
void Event_Open(App &app);

} // namespace Startup
