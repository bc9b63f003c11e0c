/*
 * Gathers the search suite's test objects by their factory functions and passes them, with the
 * command line, to runTests, whose return value becomes the program's exit status.
 */
#include "TestMain.h"

// A factory such as makeCardSliderTest returns a newly allocated test object, so main needs only
// these declarations, not the test classes.
QObject *makeWordSearchTest();
QObject *makeResultListTest();
QObject *makeFindWordsTest();
QObject *makeWinMainOpenTest();
QObject *makeSearchSettingsTest();
QObject *makeFindExactTest();
QObject *makeSearchKeysTest();
QObject *makeSearchMouseTest();
QObject *makeCardSliderTest();
QObject *makePreferencesTest();
QObject *makeParallelSearchTest();
QObject *makeTextsShownTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv,
                    {makeWordSearchTest, makeResultListTest, makeFindWordsTest, makeWinMainOpenTest,
                     makeSearchSettingsTest, makeFindExactTest, makeSearchKeysTest, makeSearchMouseTest,
                     makeCardSliderTest, makePreferencesTest, makeParallelSearchTest, makeTextsShownTest});
}
