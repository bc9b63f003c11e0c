#pragma once

// What the benchmarks of the main window share: a clock in ms, the
// machine's load, an application that times every event it hands out (and
// says where the longest went), a probe for the first paint of a text, keys
// sent to a control, a first-run store in a temporary home with cards put
// in, and the window shown over it.

#include "BenchStore.h"

#include "app/App.h"
#include "mainwindow/winMain.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ModeTimer.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSize>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>

// Milliseconds on one clock for the whole run.
inline double nowMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed() / 1e6;
}

// A few passes of the event loop, for what is still posted.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The first three figures of /proc/loadavg (the machine's load over 1, 5
// and 15 minutes), to print beside a time taken on a shared machine.
inline QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readAll().split(' ').mid(0, 3).join(' ');
}

// Times every event the application hands out while armed: the longest is
// the longest time the window could not answer, and its place the object
// it went to (or its nearest named parent) with the event's type.
class BenchApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool armed = false;
    double longest = 0;
    QString longestPlace;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || !armed) {
            ++m_depth;
            const bool result = QApplication::notify(receiver, event);
            --m_depth;
            return result;
        }
        ++m_depth;
        // Taken before: the event may delete its receiver.
        const QEvent::Type type = event->type();
        const char *className = receiver ? receiver->metaObject()->className() : "none";
        const QPointer<QObject> alive(receiver);
        const double start = nowMs();
        const bool result = QApplication::notify(receiver, event);
        const double took = nowMs() - start;
        if (took > longest) {
            longest = took;
            longestPlace = placeOf(alive, className, type);
        }
        --m_depth;
        return result;
    }

private:
    static QString placeOf(const QObject *receiver, const char *className, QEvent::Type type)
    {
        QString place = QString::fromLatin1(className);
        for (const QObject *named = receiver; named; named = named->parent()) {
            if (!named->objectName().isEmpty()) {
                place += QStringLiteral(" in ") + named->objectName();
                break;
            }
        }
        const char *typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        return place + QStringLiteral(" (") + QString::fromLatin1(typeName ? typeName : "event") + QLatin1Char(')');
    }

    int m_depth = 0;
};

// Notes when an area has painted a text of a given length for the first time.
class PaintProbe : public QObject
{
public:
    explicit PaintProbe(QPlainTextEdit *area)
        : m_area(area)
    {
        area->viewport()->installEventFilter(this);
    }
    void arm(qsizetype characters)
    {
        m_characters = characters;
        paintedAt = -1;
    }
    double paintedAt = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_characters < 0
            || m_area->document()->characterCount() != m_characters + 1)
            return false;
        m_characters = -1;
        QCoreApplication::sendEvent(watched, event); // paints now
        paintedAt = nowMs();
        return true;
    }

private:
    QPlainTextEdit *m_area;
    qsizetype m_characters = -1;
};

// A key pressed and released on a control.
inline void sendKey(QWidget *control, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control, &press);
    QCoreApplication::sendEvent(control, &release);
}

// The cursor at a place in the area's text, the next character selected if
// asked.
inline void placeCursor(QPlainTextEdit *area, int position, bool selectOne = false)
{
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(std::clamp(position, 0, area->document()->characterCount() - 1));
    if (selectOne)
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);
}

// A text of the unit repeated to the size.
inline QByteArray repeatTo(const QByteArray &unit, qsizetype size)
{
    QByteArray text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    text.truncate(size);
    return text;
}

// Lines of the unit repeated to the line length, until the text holds at
// least the size.
inline QByteArray linesOf(qsizetype lineLength, qsizetype size, const QByteArray &unit)
{
    const QByteArray line = repeatTo(unit, lineLength) + "\n";
    QByteArray text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    return text;
}

// The first run's store in a temporary home folder, opened on App::db(); the
// program's messages are printed.
class FirstRunStore
{
    // The home comes first: the App is made in it.
    struct Home
    {
        Home()
        {
            qputenv("HOME", dir.path().toUtf8());
            qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("share")).toUtf8());
        }
        QTemporaryDir dir;
    } m_home;

public:
    App app;
    bool ok = false;

    FirstRunStore()
    {
        app.setQuitHandler([](int) {});
        Dialogs::setAnswerer({[](const QString &text) { std::printf("message: %s\n", qPrintable(text)); }, {}, {}});
        app.setDatabaseFolder(Paths::dataFolder());
        app.setDatabaseFile(Paths::databaseFile());
        app.setDb(std::make_unique<Database>());
        app.setPassword(app.m_encryptPW(BenchStore::Password));
        ok = app.m_db_createStore() && app.db()->connect();
        if (!ok)
            std::printf("store not made\n");
    }

    Database &db() { return *app.db(); }
    QString homePath(const QString &name) const { return m_home.dir.filePath(name); }

    void removeAllCards() { db().execute(QStringLiteral("DELETE FROM cards;")); }

    // A text card; its row id.
    qint64 addCard(const QString &name, const QByteArray &text)
    {
        db().execute(QStringLiteral("INSERT INTO cards (p_fileName, p_size, p_path, p_creationDate, "
                                    "p_modificationDate, p_timeZone, p_secondsFromGMT, p_fileType, cardDataText) "
                                    "VALUES (?, ?, ?, '2024-01-02 03:04:05', '2024-01-02 03:04:05', 'UTC', '0', "
                                    "'Text', ?);"),
                     {name, QString::number(text.size()), QStringLiteral("/bench/") + name, text});
        return db().lastInsertRowId();
    }
};

// The main window shown (its content at the size given, if one is) and
// exposed, the timer of its opening's size ended.
inline winMain *showBenchWindow(QSize content = QSize())
{
    winMain *window = winMain::instance();
    if (content.isValid())
        window->resizeContent(content.width(), content.height());
    window->show();
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window->Timer_winMainOpenSetWindowSize->setMode(ModeTimer::Mode::Off);
    return window;
}

// Until the card display thread has ended its run.
inline void waitForCardDisplay(winMain *window, int eventPassMs = 5)
{
    while (window->Thread_CardDisplayRequestedID->isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, eventPassMs);
}

// A card asked for as a click in the list does, shown, and what it posted done.
inline void showCard(winMain *window, qint64 id)
{
    App::instance().cardState().setCurrentRowId(id);
    window->m_cardDisplaySelectedRowID();
    waitForCardDisplay(window);
    settle();
}
