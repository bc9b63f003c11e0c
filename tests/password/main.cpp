/*
 * Runs the password tests in one executable: runTests gets the command line and one factory per
 * test object, in the order they are listed here.
 */
#include "TestMain.h"

QObject *makeDigestTest();
QObject *makeRulesTest();
QObject *makeCanvasTest();
QObject *makeCreateSheetTest();
QObject *makeLoginTest();
QObject *makeChangeSheetTest();
QObject *makeRekeyKillTest();
QObject *makeTextsShownTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeDigestTest, makeRulesTest, makeCanvasTest, makeCreateSheetTest, makeLoginTest,
                                 makeChangeSheetTest, makeRekeyKillTest, makeTextsShownTest});
}
