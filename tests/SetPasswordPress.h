#pragma once

#include "Waits.h"
#include "password/winPasswordChange_MACOS_sheet.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

// The change a press of Set Password began has told its outcome (the
// re-key runs off the GUI thread), or the sheet is gone.
inline bool changeTold(const QPointer<winPasswordChange_MACOS_sheet> &sheet)
{
    return QTest::qWaitFor([&] { return !sheet || !sheet->changeUnderway(); }, StateWaitMs);
}

// Presses Set Password and waits until its outcome is told.
inline bool pressSetPassword(const QPointer<winPasswordChange_MACOS_sheet> &sheet)
{
    QTest::mouseClick(sheet->PushButtonSetPassword, Qt::LeftButton);
    return changeTold(sheet);
}
