#include "TestMain.h"

QObject *makeWordSearchTest();
QObject *makeResultListTest();
QObject *makeFindWordsTest();
QObject *makeWinMainOpenTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeWordSearchTest, makeResultListTest, makeFindWordsTest, makeWinMainOpenTest});
}
