#include "TestMain.h"

QObject *makeWordSearchTest();
QObject *makeResultListTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeWordSearchTest, makeResultListTest});
}
