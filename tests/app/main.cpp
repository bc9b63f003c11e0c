#include "TestMain.h"

#include <cstring>

QObject *makeAppTest();
QObject *makeFirstRunTest();
QObject *makeParametersTest();
QObject *makeLostDisplayTest();
int runLostDisplayChild(int argc, char *argv[]);

int main(int argc, char *argv[])
{
    // The lost display's test runs this program again as its child.
    if (argc > 1 && std::strcmp(argv[1], "--lost-display-child") == 0)
        return runLostDisplayChild(argc, argv);
    return runTests(argc, argv, {makeAppTest, makeFirstRunTest, makeParametersTest, makeLostDisplayTest});
}
