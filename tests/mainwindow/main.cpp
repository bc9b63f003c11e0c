/*
 * Runs every window test class through runTests from one executable; a new test class needs its
 * factory declared here and added to the list.
 */
#include "TestMain.h"

QObject *makePicturesTest();
QObject *makePlacementTest();
QObject *makeWinMainTest();
QObject *makeWinMainStoreTest();
QObject *makeMenusTest();
QObject *makeToolButtonsTest();
QObject *makeAboutTest();
QObject *makeTextsShownTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv,
                    {makePicturesTest, makePlacementTest, makeWinMainTest, makeWinMainStoreTest, makeMenusTest,
                     makeToolButtonsTest, makeAboutTest, makeTextsShownTest});
}
