#include "TestMain.h"

QObject *makeAppTest();
QObject *makeFirstRunTest();
QObject *makeParametersTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeAppTest, makeFirstRunTest, makeParametersTest});
}
