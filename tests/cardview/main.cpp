#include "TestMain.h"

QObject *makeCardTextTest();
QObject *makeCardAreaTextTest();
QObject *makeDisplayTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeCardTextTest, makeCardAreaTextTest, makeDisplayTest});
}
