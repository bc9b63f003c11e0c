#include "TestMain.h"

QObject *makePicturesTest();
QObject *makePlacementTest();
QObject *makeWinMainTest();
QObject *makeWinMainStoreTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makePicturesTest, makePlacementTest, makeWinMainTest, makeWinMainStoreTest});
}
