#include "TestMain.h"

QObject *makeFontKeysTest();
QObject *makeFontSizeTest();
QObject *makeWrapTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeFontKeysTest, makeFontSizeTest, makeWrapTest});
}
