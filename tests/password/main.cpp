#include "TestMain.h"

QObject *makeDigestTest();
QObject *makeRulesTest();
QObject *makeCanvasTest();
QObject *makeCreateSheetTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeDigestTest, makeRulesTest, makeCanvasTest, makeCreateSheetTest});
}
