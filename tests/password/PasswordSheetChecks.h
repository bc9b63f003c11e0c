#pragma once

#include "password/PasswordSheet.h"
#include "platform/ModeTimer.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// What the tests of the two password sheets (creation and change) ask of them
// alike.

// The six rule labels' colours, one letter each: d as designed, g holds, r fails.
inline QString ruleColours(const PasswordSheet &sheet)
{
    QString text;
    for (int rule = 0; rule < PasswordRules::RuleCount; ++rule) {
        const QColor colour = sheet.ruleLabel(PasswordRules::Rule(rule))->palette().color(QPalette::WindowText);
        text += colour == PasswordRules::DesignColour ? QLatin1Char('d')
            : colour == PasswordRules::HoldsColour    ? QLatin1Char('g')
            : colour == PasswordRules::FailsColour    ? QLatin1Char('r')
                                                      : QLatin1Char('?');
    }
    return text;
}

// Waits until the check armed by the last change has run.
inline bool rulesChecked(PasswordSheet &sheet)
{
    return QTest::qWaitFor([&] { return !sheet.Timer_ValidatePasswords->isArmed(); }, 2000);
}

// A control of the sheet by its object name: where it stands, whether it shows.
struct ControlPlace
{
    const char *name;
    QRect geometry;
    bool visible;
};

// Every control of the list stands and shows as listed (the caller returns
// when QTest::currentTestFailed()).
inline void verifyPlaces(const QWidget &sheet, const QList<ControlPlace> &places)
{
    for (const ControlPlace &place : places) {
        auto *widget = sheet.findChild<QWidget *>(QLatin1String(place.name));
        QVERIFY2(widget, place.name);
        QCOMPARE(widget->geometry(), place.geometry);
        QCOMPARE(widget->isVisible(), place.visible);
    }
}

// Every text an accessibility client can ask of the window's text fields
// (name, value, description, help, and the text interface's text), each
// with the field's name, for those that hold any of the secrets.
inline QStringList accessibleLeaks(const QWidget &window, const QStringList &secrets)
{
    QStringList leaks;
    for (QLineEdit *field : window.findChildren<QLineEdit *>()) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field);
        if (!face)
            continue;
        QStringList texts;
        for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description,
                                       QAccessible::Help, QAccessible::Accelerator})
            texts << face->text(kind);
        if (QAccessibleTextInterface *text = face->textInterface())
            texts << text->text(0, text->characterCount());
        for (const QString &seen : std::as_const(texts))
            for (const QString &secret : secrets)
                if (!secret.isEmpty() && seen.contains(secret))
                    leaks << field->objectName() + QStringLiteral(": ") + seen;
    }
    return leaks;
}

// How many times the text stands in UTF-16 in the process's writable
// anonymous memory: the heap and the allocator's mappings, freed blocks
// included. The scan's own buffer is left out.
inline int timesInMemory(const QString &text)
{
    char needle[512];
    const qsizetype needleSize = text.size() * 2;
    if (needleSize == 0 || needleSize > qsizetype(sizeof(needle)))
        return -1;
    std::memcpy(needle, text.constData(), size_t(needleSize));
    constexpr size_t Chunk = 1 << 20;
    void *buffer = ::mmap(nullptr, Chunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED)
        return -1;
    const auto bufferStart = reinterpret_cast<quintptr>(buffer);
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    FILE *maps = std::fopen("/proc/self/maps", "r");
    int count = 0;
    char line[1024];
    while (mem >= 0 && maps && std::fgets(line, sizeof(line), maps)) {
        unsigned long long start = 0;
        unsigned long long end = 0;
        char perms[8] = {};
        char path[512] = {};
        const int fields = std::sscanf(line, "%llx-%llx %7s %*s %*s %*s %511s", &start, &end, perms, path);
        if (fields < 3 || perms[0] != 'r' || perms[1] != 'w')
            continue;
        if (fields == 4 && std::strcmp(path, "[heap]") != 0)
            continue;
        // The scan's own buffer, and reservations far larger than any heap
        // of this program (a sanitizer's shadow memory).
        if (start == bufferStart || end - start > (4ull << 30))
            continue;
        // Read in chunks that overlap by the needle's length less one.
        for (unsigned long long at = start; at < end;) {
            const size_t want = size_t(std::min<unsigned long long>(Chunk, end - at));
            const ssize_t got = ::pread(mem, buffer, want, off_t(at));
            if (got <= 0)
                break;
            const char *from = static_cast<const char *>(buffer);
            const char *last = from + got;
            while (const void *hit = ::memmem(from, size_t(last - from), needle, size_t(needleSize))) {
                ++count;
                from = static_cast<const char *>(hit) + 1;
            }
            if (size_t(got) < want || at + size_t(got) >= end)
                break;
            at += size_t(got) - size_t(needleSize - 1);
        }
    }
    if (maps)
        std::fclose(maps);
    if (mem >= 0)
        ::close(mem);
    ::munmap(buffer, Chunk);
    return count;
}
