#pragma once

#include "platform/Keys.h"

#include <QApplication>
#include <QTest>

#include <initializer_list>
#include <memory>

// Runs several test objects in one executable; the result fails if any fails.
inline int runTests(int argc, char *argv[], std::initializer_list<QObject *(*)()> makers)
{
    QApplication app(argc, argv);
    Keyboard::install();
    int status = 0;
    for (auto make : makers) {
        std::unique_ptr<QObject> test(make());
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
