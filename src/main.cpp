#include "app/App.h"
#include "start/Startup.h"
#include "platform/Keys.h"
#include "platform/LocalZone.h"
#include "platform/QuitSignals.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    LocalZone::readOnce();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setOrganizationDomain(QStringLiteral("tavrel.org"));
    QApplication::setApplicationVersion(QStringLiteral("3.1.0a"));
    Keyboard::install();

    // Held past the application object: a signal during its end is not
    // taken as another quit, and does not cut the end short.
    QuitSignals quitSignals;
    App app;
    Startup::answerQuitSignals(quitSignals, app);
    QTimer::singleShot(0, &app, [&app] { Startup::Event_Open(app); });
    return QApplication::exec();
}
