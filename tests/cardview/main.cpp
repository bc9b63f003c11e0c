/*
 * Runs the card view test classes through runTests, one fresh object per factory, unless the
 * save-loop environment variable is set, when the program instead serves as the reliability test's
 * saving child.
 */
#include "TestMain.h"

#include <QCoreApplication>

QObject *makeCardTextTest();
QObject *makeCardAreaTextTest();
QObject *makeDisplayTest();
QObject *makeCardEditsTest();
QObject *makeEditingTest();
QObject *makeReliabilityTest();
QObject *makeTextsShownTest();
int runSaveLoopIfAsked();

int main(int argc, char *argv[])
{
    // The reliability test runs this program as its saving child.
    if (!qEnvironmentVariableIsEmpty("TAVREL_TEST_SAVE_LOOP_CARD")) {
        QCoreApplication application(argc, argv);
        return runSaveLoopIfAsked();
    }
    return runTests(argc, argv, {makeCardTextTest, makeCardAreaTextTest, makeDisplayTest, makeCardEditsTest, makeEditingTest, makeReliabilityTest, makeTextsShownTest});
}
