#include "TestMain.h"

QObject *makeCardTextTest();
QObject *makeDisplayTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeCardTextTest, makeDisplayTest});
}
