#pragma once

#include "platform/Sheet.h"

#include <QString>

class PictureCanvas;
class QLabel;
class SheetTitleStrip;

// The About sheet over the main window: the program icon, its name, its
// version and the maker's line. Escape, Enter, Return or a click anywhere
// on it closes it; a closed sheet is gone, and the next one is made afresh.
class winAbout_MACOS_sheet : public Sheet
{
    Q_OBJECT

public:
    static constexpr int Width = 455;
    static constexpr int Height = 412;

    // The open sheet, or a new one over the given window.
    static winAbout_MACOS_sheet *instance(QWidget *parent);

    // Shows it as a sheet of its window and returns at once; showing an open
    // sheet again only leaves it open.
    void showAsSheet();

    // Controls, in creation order.
    QLabel *LabelVersion = nullptr;
    SheetTitleStrip *RectangleTitle = nullptr;
    QLabel *LabelTitle = nullptr;
    QLabel *LabelProgramName = nullptr;
    QLabel *LabelCopyright = nullptr;
    PictureCanvas *CanvasAppIcon = nullptr;

    bool Event_KeyDown(const QString &key) override;
    bool Event_MouseDown(int x, int y);
    void Event_Open();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    explicit winAbout_MACOS_sheet(QWidget *parent);

    void Layout();
    void CreateControls();
    void _CreateControls0();
};
