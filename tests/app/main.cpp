#include "TestMain.h"

QObject *makeAppTest();
QObject *makeFirstRunTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeAppTest, makeFirstRunTest});
}
