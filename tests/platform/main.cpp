/*
 * Entry point of the platform test program. When its first argument is --exit-hook-child or
 * --quit-signals-child, it runs only that child routine, because those tests start this same
 * program again as a second process. Otherwise it hands the arguments and the twelve test-object
 * factories declared here to runTests.
 */
#include "TestMain.h"

#include <cstring>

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
QObject *makeQuitSignalsTest();
int runExitHookChild(int argc, char *argv[]);
int runQuitSignalsChild(int argc, char *argv[]);

int main(int argc, char *argv[])
{
    // The exit hook's and the quit signals' tests run this program again as their child.
    if (argc > 1 && std::strcmp(argv[1], "--exit-hook-child") == 0)
        return runExitHookChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--quit-signals-child") == 0)
        return runQuitSignalsChild(argc, argv);
    // Each factory makes one test object, and they reach runTests in this order.
    return runTests(argc, argv, {makeDatabaseTest, makeThreadsTest, makeDialogsTest, makeControlEventsTest, makeReplacingFileTest,
                                 makeNativeNameTest, makeLabelFitTest, makeSheetTest, makeFileStatusTest,
                                 makeQuotaVfsTest, makeOpenHookVfsTest, makeQuitSignalsTest});
}
