#include "app/App.h"
#include "start/Startup.h"
#include "platform/Keys.h"
#include "platform/LocalZone.h"
#include "platform/QuitSignals.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // From here to the process's end a quit signal never ends the program
    // by its default action: one before the event loop runs is answered as
    // a quit once it runs; one once the program ends is read by no one.
    QuitSignals::takeForProcess();
    LocalZone::readOnce();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setOrganizationDomain(QStringLiteral("tavrel.org"));
    QApplication::setApplicationVersion(QStringLiteral("3.1.0a"));
    Keyboard::install();

    // Reads the requests while the application object lives, and goes after
    // it: a signal during its end is not taken as another quit.
    QuitSignals quitSignals;
    App app;
    Startup::answerQuitSignals(quitSignals, app);
    QTimer::singleShot(0, &app, [&app] { Startup::Event_Open(app); });
    return QApplication::exec();
}
