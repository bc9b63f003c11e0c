#include "TestMain.h"

QObject *makeWordSearchTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeWordSearchTest});
}
