#include "TestMain.h"

QObject *makeFontKeysTest();
QObject *makeFontSizeTest();
QObject *makeWrapTest();
QObject *makeChooserTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeFontKeysTest, makeFontSizeTest, makeWrapTest, makeChooserTest});
}
