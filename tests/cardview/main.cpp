#include "TestMain.h"

QObject *makeCardTextTest();
QObject *makeCardAreaTextTest();
QObject *makeDisplayTest();
QObject *makeCardEditsTest();
QObject *makeEditingTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeCardTextTest, makeCardAreaTextTest, makeDisplayTest, makeCardEditsTest, makeEditingTest});
}
