#include "TestMain.h"

QObject *makeDatabaseTest();
QObject *makeThreadsTest();
QObject *makeDialogsTest();
QObject *makeControlEventsTest();
QObject *makeReplacingFileTest();
QObject *makeNativeNameTest();
QObject *makeLabelFitTest();
QObject *makeSheetTest();
QObject *makeFileStatusTest();
QObject *makeQuotaVfsTest();
QObject *makeOpenHookVfsTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeDatabaseTest, makeThreadsTest, makeDialogsTest, makeControlEventsTest, makeReplacingFileTest,
                                 makeNativeNameTest, makeLabelFitTest, makeSheetTest, makeFileStatusTest,
                                 makeQuotaVfsTest, makeOpenHookVfsTest});
}
