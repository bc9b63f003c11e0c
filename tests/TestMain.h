#pragma once

#include "platform/Keys.h"

#include <QApplication>
#include <QByteArrayList>
#include <QMetaMethod>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <unistd.h>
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

// The class name of the test object that runs, for the report of a fatal
// signal: written before each object runs, read by the signal handler.
inline char runningObject[128] = "";

inline void writeText(const char *text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

inline const int fatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGTERM};
inline struct sigaction earlierActions[std::size(fatalSignals)];

// One line naming the signal and the test function, then the handler that
// was there before (AddressSanitizer's, which prints its report and exits),
// then the signal's default action. Only async-signal-safe calls: no stack
// dump, no lock, no allocation.
inline void onFatalSignal(int signal, siginfo_t *info, void *context)
{
    char number[12];
    char *digit = number + sizeof number;
    *--digit = '\0';
    for (int n = signal; n > 0 || digit == number + sizeof number - 1; n /= 10)
        *--digit = char('0' + n % 10);
    const char *function = QTest::currentTestFunction();
    const char *tag = QTest::currentDataTag();
    writeText("\nFATAL: received signal ");
    writeText(digit);
    writeText(" (");
    writeText(sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
    writeText(") in ");
    writeText(runningObject[0] ? runningObject : "no test object");
    if (function) {
        writeText("::");
        writeText(function);
        writeText("(");
        writeText(tag ? tag : "");
        writeText(")");
    }
    writeText("\n");
    for (size_t i = 0; i < std::size(fatalSignals); ++i) {
        if (fatalSignals[i] != signal)
            continue;
        const struct sigaction &earlier = earlierActions[i];
        if (earlier.sa_flags & SA_SIGINFO) {
            if (earlier.sa_sigaction)
                earlier.sa_sigaction(signal, info, context);
        } else if (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN) {
            earlier.sa_handler(signal);
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal); // should the signal be blocked
}

// The process's one handler of fatal signals; QtTest is told to install
// none of its own (-nocrashhandler).
inline void installSignalHandler()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (size_t i = 0; i < std::size(fatalSignals); ++i) {
        struct sigaction action = {};
        action.sa_sigaction = &onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
        sigaction(fatalSignals[i], &action, &earlierActions[i]);
    }
}

// "A,B" as a list; empty names dropped.
inline QByteArrayList objectNames(const QByteArray &value)
{
    QByteArrayList names;
    for (const QByteArray &name : value.split(','))
        if (!name.isEmpty())
            names << name;
    return names;
}

} // namespace TestMain

// Runs several test objects in one executable; the result fails if any fails.
// Test functions named on the command line run in the objects that have them
// (an object with none of them is skipped); a name no object has fails.
// "-objects A,B" runs only the objects of those classes, "-skipobjects A,B"
// every other one (so that ctest can run one program's objects in several
// entries); a class name no object has fails.
inline int runTests(int argc, char *argv[], std::initializer_list<QObject *(*)()> makers)
{
    QApplication app(argc, argv);
    Keyboard::install();
    TestMain::installSignalHandler();
    // QtTest's watchdog would otherwise run a debugger for a stack dump
    // before it aborts a test function that has run too long.
    qputenv("QTEST_DISABLE_STACK_DUMP", "1");

    QByteArrayList options{"-nocrashhandler"}; // with their values, in order
    QByteArrayList functions; // "name" or "name:tag"
    QByteArrayList onlyObjects;
    QByteArrayList skippedObjects;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if ((arg == "-objects" || arg == "-skipobjects") && i + 1 < argc) {
            (arg == "-objects" ? onlyObjects : skippedObjects) << TestMain::objectNames(argv[++i]);
        } else if (arg == "-nocrashhandler") {
            // always given
        } else if (arg.startsWith('-')) {
            options << arg;
            if (TestMain::takesValue(arg) && i + 1 < argc)
                options << QByteArray(argv[++i]);
        } else {
            functions << arg;
        }
    }

    int status = 0;
    QByteArrayList found;
    QByteArrayList objects;
    for (auto make : makers) {
        std::unique_ptr<QObject> test(make());
        const QByteArray object(test->metaObject()->className());
        objects << object;
        if ((!onlyObjects.isEmpty() && !onlyObjects.contains(object)) || skippedObjects.contains(object))
            continue;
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
        qstrncpy(TestMain::runningObject, object.constData(), sizeof TestMain::runningObject);
        status |= QTest::qExec(test.get(), int(pointers.size()), pointers.data());
        TestMain::runningObject[0] = '\0';
    }
    for (const QByteArray &object : onlyObjects + skippedObjects) {
        if (!objects.contains(object)) {
            std::fprintf(stderr, "Unknown test object: %s\n", object.constData());
            status |= 1;
        }
    }
    for (const QByteArray &function : functions) {
        if (!found.contains(function)) {
            std::fprintf(stderr, "Unknown test function: %s\n", function.constData());
            status |= 1;
        }
    }
    return status;
}
