// A program that imports every file of a folder into the store under HOME
// through the main window, as the reliability tests need it: it prints
// "committed" once its first card is stored and "finished" at the end.
// Arguments: the store's password, the folder, the length of the import's
// steps in milliseconds (short, so that a run holds many commits).
#include "../OpenStore.h"

#include "app/App.h"
#include "import/Importer.h"
#include "mainwindow/winMain.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 4)
        return 2;
    App app;
    Dialogs::setAnswerer({[](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }, {}, {}});
    app.setDatabaseFolder(Paths::dataFolder());
    if (!openStoreWithPassword(app, Paths::databaseFile(), QString::fromUtf8(argv[1])))
        return 3;

    winMain *window = winMain::instance();
    window->show();
    window->importer()->setStepMilliseconds(QByteArray(argv[3]).toInt());
    bool committed = false;
    QObject::connect(window->Thread_ImportFiles, &CooperativeThread::userInterfaceUpdate, window,
                     [&committed](const QList<UpdateMessage> &messages) {
                         for (const UpdateMessage &message : messages) {
                             if (!committed && message.is(QStringLiteral("addCardToListboxSearchResults"))) {
                                 committed = true;
                                 std::printf("committed\n");
                                 std::fflush(stdout);
                             }
                         }
                     });
    QObject::connect(window->Thread_ImportFiles, &CooperativeThread::finished, &application, [] {
        std::printf("finished\n");
        std::fflush(stdout);
        QApplication::exit(0);
    });
    const QDir folder(QString::fromUtf8(argv[2]));
    QStringList paths;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        paths << folder.filePath(name);
    app.setImportFileFolderItems(paths);
    window->Thread_ImportFiles->start();
    const int code = QApplication::exec();
    delete window;
    return code;
}
