#pragma once

#include "platform/Sheet.h"
#include "upkeep/Compaction.h"

#include <QDateTime>
#include <QString>

class ModeTimer;
class QLabel;
class QProgressBar;
class QPushButton;
class SheetBanner;
class SheetTitleStrip;

// File > Vacuum: shows the store's size and a warning; Start Vacuum starts
// the main window's compaction thread three seconds later and a one-second
// tick that shows the start time and running dots, then the elapsed time
// and the outcome. It can be closed (banner click, Esc) only while no
// compaction runs. At most one exists; closing destroys it.
class winConfirmVacuum_MACOS_sheet : public Sheet
{
    Q_OBJECT

public:
    static constexpr int Width = 518;
    static constexpr int Height = 344;

    // The open sheet, or a new one over the window; not shown yet.
    static winConfirmVacuum_MACOS_sheet *instance(Compaction &owner);
    static winConfirmVacuum_MACOS_sheet *openSheet();

    // Shows it over its window and returns at once.
    void showAsSheet();

    // Controls, in creation order.
    QLabel *LabelWarning = nullptr;
    QPushButton *PushButtonCancel = nullptr;
    SheetTitleStrip *WndowTitleRectangleBackground = nullptr;
    QLabel *WindowTitleLabel = nullptr;
    SheetBanner *CanvasBanner = nullptr;
    QPushButton *PushButtonVacuum = nullptr;
    QLabel *LabelDatabaseSize = nullptr;
    ModeTimer *Timer_countSeconds = nullptr;
    QProgressBar *ProgressBarVacuum = nullptr;
    ModeTimer *TimerStartVacuum = nullptr;

    // Properties.
    QString p_bannerMessage;
    QDateTime p_startTime;
    qint64 p_elapsedTime = 0; // seconds
    int p_dots = 0;

    // Handlers.
    void Event_Open();
    bool Event_KeyDown(const QString &key) override;
    void PushButtonVacuum_Action();
    void PushButtonCancel_Action();
    void TimerStartVacuum_Action();
    void Timer_countSeconds_Action();
    bool CanvasBanner_MouseDown(int x, int y);

    // Closing is refused while a compaction runs.
    void done(int result) override;
    bool closingAllowed() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    explicit winConfirmVacuum_MACOS_sheet(Compaction &owner);
    void showStoreSize();
    void showOutcome(bool completed);

    const Compaction::Controls &ui;
    Compaction &m_compaction;
};
