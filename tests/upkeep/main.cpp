#include "TestMain.h"

QObject *makeUpkeepStoreTest();
QObject *makeCompactionSheetTest();
QObject *makeDeletionTest();
QObject *makeUpkeepKillTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeUpkeepStoreTest, makeCompactionSheetTest, makeDeletionTest, makeUpkeepKillTest});
}
