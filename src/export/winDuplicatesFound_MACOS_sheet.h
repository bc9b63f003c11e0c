#pragma once

#include "export/Exporter.h"
#include "platform/Sheet.h"

#include <QString>

class DataView;
class ModeTimer;
class QLabel;
class QPushButton;
class ResultListModel;
class SheetTitleStrip;

// The duplicate-paths sheet: lists every card whose stored path another card
// also holds. A click makes a card the current card, a double click opens the
// change-file-name sheet for it, and 250 ms after that sheet closes the list
// is read again. On closing, the current card is again the card the main
// window shows.
class winDuplicatesFound_MACOS_sheet : public Sheet
{
    Q_OBJECT

public:
    static constexpr int Width = 600;
    static constexpr int Height = 400;

    // The live sheet, or a new one over the main window.
    static winDuplicatesFound_MACOS_sheet *instance(Exporter &owner);

    // Controls, in creation order.
    QLabel *LabelInstructions = nullptr;
    DataView *listboxDuplicatePaths = nullptr;
    SheetTitleStrip *TitleRectangleColor = nullptr;
    QLabel *TitileRectangleLabel = nullptr;
    QPushButton *PushButtonClose = nullptr;
    ModeTimer *Timer_refreshList = nullptr;

    ResultListModel *duplicatesModel() const { return m_rows; }

    // Handlers.
    void listboxDuplicatePaths_Open();
    bool listboxDuplicatePaths_CellDoubleClick(int row, int column);
    bool listboxDuplicatePaths_KeyDown(const QString &key);
    bool listboxDuplicatePaths_CellClick(int row, int column, int x, int y);
    void PushButtonClose_Action();
    bool PushButtonClose_KeyDown(const QString &key);
    void Timer_refreshList_Action();
    bool Event_KeyDown(const QString &key) override;
    void Event_Activate();
    void m_duplicateFileNameCheck();
    void m_resizing();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit winDuplicatesFound_MACOS_sheet(Exporter &owner);
    void Layout();
    void CreateControls();
    void _CreateControls0();

    Exporter &m_exporter;
    ResultListModel *m_rows = nullptr;
    qint64 m_cardRowIDAtOpening = 0;
    bool m_opened = false;
};
