#pragma once

#include "export/StoredNames.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DataView;
class ExportSheet;
class PictureCanvas;
class QDialog;
class QLabel;
class WindowServices;
class WindowSplitter;
class winMainProperties;

// The main window's side of card export: the export commands, the
// duplicate-path check, the Export tool button's mouse and keys, and the two
// ways the window opens the change-file-name sheet (a double click on a
// result row, a click on the "Filename: " caption).
class Exporter : public QObject
{
    Q_OBJECT

public:
    // The window's controls it uses. They are references to the window's
    // own, which it fills in once it has made its parts.
    struct Controls
    {
        PictureCanvas *const &CanBtnExport;
        PictureCanvas *const &CanBtnImport;
        PictureCanvas *const &CanBtnWrapText;
        DataView *const &ListboxSearchResults;
        QLabel *const &LabelNativepathData;
        QLabel *const &LabelFilenameData;
        WindowSplitter *const &WindowSplitterWest;
    };

    // QObject parent: the window.
    Exporter(const Controls &controls, winMainProperties &properties, WindowServices &window);

    // What its sheets use.
    const Controls &controls() const { return ui; }
    winMainProperties &properties() const { return props; }
    WindowServices &window() const { return win; }

    // File > Export and the Export tool button.
    void m_filesExport();
    // File > Export to Original Locations.
    void m_filesExportToOriginalLocation();
    // Whether the last duplicate-path check found cards with one stored path.
    bool duplicatesFound() const { return p_duplicatesFoundTF; }
    void setDuplicatesFound(bool found) { p_duplicatesFoundTF = found; }
    // Runs the duplicate-path check and sets duplicatesFound().
    // False when the store could not be read: the person has been told, the
    // flag keeps its value and no sheet may open.
    bool m_duplicateCardCheckTF();

    bool CanBtnExport_MouseDown(int x, int y);
    bool CanBtnExport_KeyDown(const QString &key);
    bool ListboxSearchResults_CellDoubleClick(int row, int column);
    bool LabelFilename_MouseDown(int x, int y);

    // True while a sheet closed during its run (the current card's or the
    // listed one) still has a card to write; both export commands then open
    // nothing.
    bool exportStillRunning() const;

    // The procedure both export commands share: refuse a folder card, run
    // the duplicate-path check, then show the duplicates sheet or the
    // command's own sheet (made only then). A sheet whose run goes on after
    // it has closed is kept, hidden, until the run ends.
    void runExportCommand(const std::function<ExportSheet *()> &makeSheet);

    // Shows the change-file-name sheet for the current card over a window
    // and returns when it has closed.
    void showChangeFileNameSheet(QWidget *over);
    // How stored paths compare when looking for duplicates: as the export
    // folder's file system (or, before it is made, its parent's) compares names.
    static StoredNames::PathCase pathCase();

private:
    bool p_duplicatesFoundTF = false;
    const Controls ui;
    winMainProperties &props;
    WindowServices &win;
    // A closed export sheet whose run is still writing.
    QPointer<QDialog> m_runningSheet;
};
