#include "platform/Keys.h"

#include <QApplication>
#include <QTest>

QObject *makeDatabaseTest();
QObject *makeThreadsTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Keyboard::install();
    int status = 0;
    for (QObject *test : {makeDatabaseTest(), makeThreadsTest()}) {
        status |= QTest::qExec(test, argc, argv);
        delete test;
    }
    return status;
}
