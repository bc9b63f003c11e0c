#include "TestMain.h"

#include <cstdlib>
#include <ctime>

QObject *makeCardImportTest();
QObject *makeImportRunTest();
QObject *makeImportWindowTest();
QObject *makeImportReliabilityTest();

int main(int argc, char *argv[])
{
    // Dates are stored in local time: one fixed zone, with summer time.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return runTests(argc, argv,
                    {makeCardImportTest, makeImportRunTest, makeImportWindowTest, makeImportReliabilityTest});
}
