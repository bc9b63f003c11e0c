#include "TestMain.h"

QObject *makeCardTextTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeCardTextTest});
}
