#pragma once

#include "export/Exporter.h"
#include "platform/Sheet.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class SheetTitleStrip;
class WindowServices;

// The change-file-name sheet: changes the stored file name of the current
// card (CardState::currentRowId()) and the last part of its stored path. No
// file on disk is touched. The main window's labels follow only when the renamed
// card is the card it shows; the result-list row that holds the card follows
// in place.
class winChangeFileName_MACOS_sheet : public Sheet
{
    Q_OBJECT

public:
    static constexpr int Width = 610;
    static constexpr int Height = 184;

    // The live sheet, or a new one over the given window.
    static winChangeFileName_MACOS_sheet *instance(Exporter &owner, QWidget *over);

    // Controls, in creation order.
    QLineEdit *FileNameTextFieldNew = nullptr;
    QLabel *FileNameLabelCurrentName = nullptr;
    QLabel *FileNameLabelCurrentNameData = nullptr;
    QLabel *FileNameLabelNew = nullptr;
    SheetTitleStrip *TitleRectangleColor = nullptr;
    QLabel *TitleRectangleText = nullptr;
    QPushButton *PushButtonCancel = nullptr;
    QPushButton *PushButtonChange = nullptr;
    QLabel *CardNumberLabel = nullptr;
    QLabel *CardNumberData = nullptr;
    QLabel *FileNameLabelCurrentPath = nullptr;
    QLabel *FileNameLabelCurrentPathData = nullptr;

    // Handlers.
    bool FileNameTextFieldNew_KeyDown(const QString &key);
    void PushButtonCancel_Action();
    bool PushButtonCancel_KeyDown(const QString &key);
    void PushButtonChange_Action();
    bool PushButtonChange_KeyDown(const QString &key);
    void Event_Open();
    bool Event_KeyDown(const QString &key) override;
    void m_resizing();
    // Stores the field's name; false when the name is refused and the sheet
    // stays open for another.
    bool m_changeFileName();


protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    winChangeFileName_MACOS_sheet(Exporter &owner, QWidget *over);
    void Layout();
    void CreateControls();
    void _CreateControls0();
    // Rename, then close unless the name was refused.
    void changeAndClose();

    const Exporter::Controls &ui;
    WindowServices &win;
    // The stored name the field was loaded with, when it was read.
    std::optional<QString> m_loadedName;
};
