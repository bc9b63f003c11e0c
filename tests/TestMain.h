#pragma once

#include "platform/Keys.h"

#include <QApplication>
#include <QByteArrayList>
#include <QMetaMethod>
#include <QTest>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <vector>

namespace TestMain {

// QtTest's options that take a value (see -help).
inline bool takesValue(const QByteArray &option)
{
    static const QByteArrayList options = {"-o",           "-eventdelay",   "-keydelay",   "-mousedelay",
                                           "-maxwarnings", "-perfcounter",  "-minimumvalue", "-minimumtotal",
                                           "-iterations",  "-median"};
    return options.contains(option);
}

// A test function of the object: a private slot without parameters.
inline bool hasTestFunction(const QObject &test, const QByteArray &name)
{
    const QMetaObject *meta = test.metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
            && method.parameterCount() == 0 && method.name() == name)
            return true;
    }
    return false;
}

// "-o file,format" (or "-o file") for one object: the object's class name goes
// before the file's extension, so that the objects do not overwrite each
// other's results. Standard output ("-") stays as it is.
inline QByteArray outputForObject(const QByteArray &value, const QByteArray &object)
{
    const qsizetype comma = value.lastIndexOf(',');
    const QByteArray file = comma < 0 ? value : value.left(comma);
    const QByteArray format = comma < 0 ? QByteArray() : value.mid(comma);
    if (file == "-")
        return value;
    const qsizetype slash = file.lastIndexOf('/');
    qsizetype dot = file.lastIndexOf('.');
    if (dot <= slash + 1)
        dot = file.size(); // no extension (or a hidden file's leading dot)
    return file.left(dot) + '-' + object + file.mid(dot) + format;
}

} // namespace TestMain

// Runs several test objects in one executable; the result fails if any fails.
// Test functions named on the command line run in the objects that have them
// (an object with none of them is skipped); a name no object has fails.
inline int runTests(int argc, char *argv[], std::initializer_list<QObject *(*)()> makers)
{
    QApplication app(argc, argv);
    Keyboard::install();

    QByteArrayList options; // with their values, in order
    QByteArrayList functions; // "name" or "name:tag"
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith('-')) {
            options << arg;
            if (TestMain::takesValue(arg) && i + 1 < argc)
                options << QByteArray(argv[++i]);
        } else {
            functions << arg;
        }
    }

    int status = 0;
    QByteArrayList found;
    for (auto make : makers) {
        std::unique_ptr<QObject> test(make());
        const QByteArray object(test->metaObject()->className());
        QByteArrayList args{QByteArray(argv[0])};
        for (qsizetype i = 0; i < options.size(); ++i) {
            args << options.at(i);
            if (options.at(i) == "-o" && i + 1 < options.size())
                args << TestMain::outputForObject(options.at(++i), object);
        }
        bool any = functions.isEmpty();
        for (const QByteArray &function : functions) {
            const qsizetype colon = function.indexOf(':');
            if (TestMain::hasTestFunction(*test, colon < 0 ? function : function.left(colon))) {
                args << function;
                found << function;
                any = true;
            }
        }
        if (!any)
            continue;
        std::vector<char *> pointers;
        for (QByteArray &arg : args)
            pointers.push_back(arg.data());
        status |= QTest::qExec(test.get(), int(pointers.size()), pointers.data());
    }
    for (const QByteArray &function : functions) {
        if (!found.contains(function)) {
            std::fprintf(stderr, "Unknown test function: %s\n", function.constData());
            status |= 1;
        }
    }
    return status;
}
