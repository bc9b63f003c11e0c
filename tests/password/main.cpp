#include "TestMain.h"

QObject *makeDigestTest();
QObject *makeRulesTest();
QObject *makeCanvasTest();
QObject *makeCreateSheetTest();
QObject *makeLoginTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeDigestTest, makeRulesTest, makeCanvasTest, makeCreateSheetTest, makeLoginTest});
}
