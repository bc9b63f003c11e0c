/*
 * Runs the font tests, building one test object from each factory below.
 */
#include "TestMain.h"

QObject *makeFontKeysTest();
QObject *makeFontSizeTest();
QObject *makeWrapTest();
QObject *makeChooserTest();
QObject *makeStoreLockTest();
QObject *makeSliderKillTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeFontKeysTest, makeFontSizeTest, makeWrapTest, makeChooserTest, makeStoreLockTest, makeSliderKillTest});
}
