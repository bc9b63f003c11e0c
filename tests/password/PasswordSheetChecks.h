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
