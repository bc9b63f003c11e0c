/*
 * Hands runTests the makers of the passing and the crashing test objects.
 */
#include "TestMain.h"

QObject *makeFirstObjectTest();
QObject *makeCrashingObjectTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeFirstObjectTest, makeCrashingObjectTest});
}
