#include "TestMain.h"

QObject *makeFontKeysTest();
QObject *makeFontSizeTest();

int main(int argc, char *argv[])
{
    return runTests(argc, argv, {makeFontKeysTest, makeFontSizeTest});
}
