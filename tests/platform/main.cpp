#include "TestMain.h"

QObject *makeDatabaseTest();
QObject *makeThreadsTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeDatabaseTest, makeThreadsTest});
}
