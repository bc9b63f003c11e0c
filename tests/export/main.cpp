/*
 * Starts either the exporting child or the export test objects, chosen by whether the first
 * argument is "--export-child".
 */
#include "TestMain.h"

#include <cstring>

QObject *makeExportCoreTest();
QObject *makeExportWindowTest();
QObject *makeExportProcessTest();
QObject *makeOriginalLocationTest();
QObject *makeTextsShownTest();
int runExportChild(int argc, char *argv[]);

int main(int argc, char *argv[])
{
    // The process tests run this program again as the exporting child.
    if (argc > 1 && std::strcmp(argv[1], "--export-child") == 0)
        return runExportChild(argc, argv);
    // Without that flag, the makers of all five test objects declared above go to runTests.
    return runTests(argc, argv, {makeExportCoreTest, makeExportWindowTest, makeOriginalLocationTest,
                                    makeExportProcessTest, makeTextsShownTest});
}
