/*
 * Runs the six upkeep test classes through runTests, each made by a factory function that its own
 * test file defines.
 */
#include "TestMain.h"

QObject *makeUpkeepStoreTest();
QObject *makeCompactionSheetTest();
QObject *makeDeletionTest();
QObject *makeUpkeepKillTest();
QObject *makeWholeStoreCommandTest();
QObject *makeTextsShownTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv,
                    {makeUpkeepStoreTest, makeCompactionSheetTest, makeDeletionTest, makeUpkeepKillTest,
                     makeWholeStoreCommandTest, makeTextsShownTest});
}
