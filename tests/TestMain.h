#pragma once

#include "platform/Keys.h"

#include <QApplication>
#include <QByteArrayList>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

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

// The class name of the test object that runs, for the report: written
// once the object is made, cleared once it has gone.
inline char runningObject[128] = "";

// Where the run is, outside a test function, for the report and the
// watchdog: making an object, running it (QTest::qExec) or destroying it;
// after the last object, the application object's destructor, then the
// exit (its handlers and the static objects' destructors).
enum class Part { Between, Making, Running, Destroying, Ending, Exiting };
inline std::atomic<Part> runningPart{Part::Between};

// Set by the watchdog before it ends the process: the limit that a part ran
// past, in milliseconds, and whether it was a test function's data function.
inline std::atomic<long> timedOutAfterMs{0};
inline std::atomic<bool> timedOutInData{false};

// Whether the report has been written: once per process.
inline std::atomic<bool> reported{false};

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

// A number's decimal digits, in `buffer`.
inline const char *decimal(char (&buffer)[24], long n)
{
    char *digit = buffer + sizeof buffer;
    *--digit = '\0';
    do
        *--digit = char('0' + n % 10);
    while ((n /= 10) > 0);
    return digit;
}

// The one line of a test process that ends: "FATAL: <what> in
// Object::function(tag)". Written once, by whichever comes first of the
// signal handler (the watchdog's SIGABRT too) and a sanitizer's end. Only
// async-signal-safe calls: no stack dump, no lock, no allocation.
inline void writeReport(std::initializer_list<const char *> what)
{
    if (reported.exchange(true))
        return;
    writeText("\nFATAL: ");
    for (const char *text : what)
        writeText(text);
    writeText(" in ");
    const Part part = runningPart.load();
    const char *function = QTest::currentTestFunction();
    if (part == Part::Making) {
        writeText("a test object's constructor");
    } else if (part == Part::Ending) {
        writeText("the end of the tests: the application object's destructor");
    } else if (part == Part::Exiting) {
        writeText("the end of the tests: the exit handlers and static objects' destructors");
    } else if (!runningObject[0]) {
        writeText("no test object");
    } else {
        writeText(runningObject);
        if (function && timedOutInData) {
            writeText("::");
            writeText(function);
            writeText("_data()");
        } else if (function) {
            const char *tag = QTest::currentDataTag();
            writeText("::");
            writeText(function);
            writeText("(");
            writeText(tag ? tag : "");
            writeText(")");
        } else if (part == Part::Destroying) {
            writeText("::~");
            writeText(runningObject);
            writeText("()");
        }
    }
    writeText("\n");
}

inline const int fatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGTERM};
inline struct sigaction earlierActions[std::size(fatalSignals)];

// The thread that got the first fatal signal: it alone reports and ends
// the process.
inline std::atomic<pid_t> reportingThread{0};

// The report (the signal, or the watchdog's limit), then the handler that
// was there before (AddressSanitizer's, which prints its own report and
// ends the process), then the signal's default action. Another thread that
// gets a fatal signal meanwhile waits here for good: a second signal that
// ended the process would cut both reports short.
inline void onFatalSignal(int signal, siginfo_t *info, void *context)
{
    const pid_t self = ::gettid();
    pid_t first = 0;
    if (!reportingThread.compare_exchange_strong(first, self)) {
        if (first != self) {
            for (;;)
                ::pause();
        }
        // This thread's own report ended in a signal: it ends here.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        ::_exit(128 + signal);
    }
    char number[24];
    const long timedOut = timedOutAfterMs.load();
    if (signal == SIGABRT && timedOut > 0) {
        writeReport({"timed out after ", decimal(number, timedOut), " ms"});
    } else {
        const char *name = sigabbrev_np(signal);
        writeReport({"received signal ", decimal(number, signal), " (", name ? name : "?", ")"});
    }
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

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer that found an error prints its report and ends the process
// without a signal.
inline void onSanitizerEnd()
{
    writeReport({"a sanitizer's finding"});
}
#endif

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
        // Kept for every signal: a second thread's signal must reach it too.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigaction(fatalSignals[i], &action, &earlierActions[i]);
    }
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(&onSanitizerEnd);
    // UndefinedBehaviorSanitizer's runtime is a library of its own, with a
    // callback of its own.
    if (void *ubsan = dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        if (void *set = dlsym(ubsan, "__sanitizer_set_death_callback"))
            reinterpret_cast<void (*)(void (*)())>(set)(&onSanitizerEnd);
        dlclose(ubsan);
    }
#endif
}

// The watchdog's question to the main thread, asked with SIGURG (which
// nothing else here uses) and answered by its handler there, where QtTest's
// record of the running row is read safely: 1 while a test function's data
// function runs (no row yet), 2 once its rows run.
inline std::atomic<int> dataAnswer{0};

inline void onDataQuestion(int)
{
    dataAnswer = QTest::currentDataTag() ? 2 : 1;
}

// QtTest's watchdog times each test function, its rows together with their
// init() and cleanup(), and nothing else of a test object: not
// initTestCase_data, initTestCase, cleanupTestCase, a test function's data
// function, the object's constructor or destructor, nor anything after the
// last object. This one times those parts, each against the same limit
// (QTEST_FUNCTION_TIMEOUT, five minutes unless set), until the process
// ends: one that runs past it ends the process with SIGABRT on the main
// thread, whose report names the object and the function, or the part of
// the end. A test function's rows are left to QtTest's watchdog.
class Watchdog
{
public:
    Watchdog()
        : m_main(pthread_self())
    {
        bool ok = false;
        const int limit = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &ok);
        m_limit = std::chrono::milliseconds(ok && limit > 0 ? limit : 5 * 60 * 1000);
        struct sigaction question = {};
        question.sa_handler = &onDataQuestion;
        sigemptyset(&question.sa_mask);
        question.sa_flags = SA_RESTART;
        sigaction(SIGURG, &question, nullptr);
        // The thread takes none of the signals sent to the process.
        sigset_t all;
        sigset_t before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        m_thread = std::thread([this] { watch(); });
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // The part that begins now; while an object runs, its test functions,
    // known by the name QtTest gives the running one: the meta-object's own
    // text, whose address the watchdog compares.
    void enter(Part part, const QObject *test = nullptr)
    {
        const std::lock_guard lock(m_mutex);
        runningPart = part;
        ++m_parts;
        m_testFunctions.clear();
        m_withData.clear();
        if (!test)
            return;
        const QMetaObject *meta = test->metaObject();
        QByteArrayList names;
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
                && method.parameterCount() == 0)
                names << method.name();
        }
        for (const QByteArray &name : names) {
            if (name == "initTestCase" || name == "initTestCase_data" || name == "cleanupTestCase")
                continue;
            m_testFunctions.insert(name.constData());
            if (names.contains(name + "_data"))
                m_withData.insert(name.constData());
        }
    }

private:
    void watch()
    {
        using Clock = std::chrono::steady_clock;
        const auto look = std::clamp<std::chrono::milliseconds>(m_limit / 20, std::chrono::milliseconds(10),
                                                                std::chrono::milliseconds(1000));
        std::unique_lock lock(m_mutex);
        quint64 parts = m_parts;
        // QtTest's record of the running function, written on the main
        // thread: only its address is compared here, never read through.
        const char *function = QTest::currentTestFunction();
        Clock::time_point since = Clock::now();
        bool asked = false;
        while (!m_wake.wait_for(lock, look, [this] { return m_stop; })) {
            const char *now = QTest::currentTestFunction();
            if (m_parts != parts || now != function) {
                parts = m_parts;
                function = now;
                since = Clock::now();
                asked = false;
                continue;
            }
            if (Clock::now() - since < m_limit)
                continue;
            bool inData = false;
            if (m_testFunctions.contains(function)) {
                // Its rows are QtTest's to time; its data function, ours.
                if (!m_withData.contains(function))
                    continue;
                if (!asked) {
                    dataAnswer = 0;
                    pthread_kill(m_main, SIGURG);
                    asked = true;
                    continue;
                }
                if (dataAnswer != 1)
                    continue;
                inData = true;
            }
            timedOutInData = inData;
            timedOutAfterMs = long(m_limit.count());
            pthread_kill(m_main, SIGABRT);
            return;
        }
    }

    const pthread_t m_main;
    std::chrono::milliseconds m_limit{};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    quint64 m_parts = 0;
    std::set<const char *> m_testFunctions;
    std::set<const char *> m_withData; // those with a data function
    std::thread m_thread;
};

// The process's watchdog, made by runTests and never destroyed: it watches
// until the process ends.
inline Watchdog *watchdog = nullptr;

inline void enterExit()
{
    watchdog->enter(Part::Exiting);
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
    TestMain::watchdog = new TestMain::Watchdog;
    TestMain::Watchdog &watchdog = *TestMain::watchdog;
    // After the last object: the application object goes, then the exit
    // runs the handlers registered before this one and the static objects'
    // destructors.
    const auto ending = qScopeGuard([&watchdog] {
        watchdog.enter(TestMain::Part::Ending);
        std::atexit(&TestMain::enterExit);
    });
    for (auto make : makers) {
        watchdog.enter(TestMain::Part::Making);
        std::unique_ptr<QObject> test(make());
        const QByteArray object(test->metaObject()->className());
        objects << object;
        qstrncpy(TestMain::runningObject, object.constData(), sizeof TestMain::runningObject);
        watchdog.enter(TestMain::Part::Running, test.get());
        const auto destroy = qScopeGuard([&] {
            watchdog.enter(TestMain::Part::Destroying);
            test.reset();
            TestMain::runningObject[0] = '\0';
            watchdog.enter(TestMain::Part::Between);
        });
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
        status |= QTest::qExec(test.get(), int(pointers.size()), pointers.data());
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
