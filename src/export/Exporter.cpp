#include "export/Exporter.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "export/ExportContent.h"
#include "export/ExportWriter.h"
#include "export/StoredNames.h"
#include "export/winChangeFileName_MACOS_sheet.h"
#include "export/winDuplicatesFound_MACOS_sheet.h"
#include "export/winExportDialog_MACOS_sheet.h"
#include "export/winExportToOriginalLocation.h"
#include "platform/CooperativeThread.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/FileStatus.h"
#include "platform/Keys.h"
#include "platform/Paths.h"
#include "platform/PictureCanvas.h"
#include "shared/ResultListModel.h"
#include "shared/WindowServices.h"
#include "shared/winMainProperties.h"

#include <QDialog>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <memory>

Exporter::Exporter(const Controls &controls, winMainProperties &properties, WindowServices &window)
    : QObject(window.windowWidget())
    , ui(controls)
    , props(properties)
    , win(window)
{
    setObjectName(QStringLiteral("Exporter"));
}

bool Exporter::exportStillRunning() const
{
    return !m_runningSheet.isNull();
}

void Exporter::m_filesExport()
{
    runExportCommand([this]() -> ExportSheet * { return winExportDialog_MACOS_sheet::instance(*this); });
}

void Exporter::m_filesExportToOriginalLocation()
{
    runExportCommand([this]() -> ExportSheet * { return winExportToOriginalLocation::instance(*this); });
}

void Exporter::runExportCommand(const std::function<ExportSheet *()> &makeSheet)
{
    // A closed sheet's run still writes: nothing opens beside it.
    if (exportStillRunning()) {
        Dialogs::message(win.windowWidget(), QStringLiteral("An export is still running."));
        return;
    }
    if (ExportContent::isFolderType(props.shownFileType())) {
        Dialogs::message(win.windowWidget(), QStringLiteral("Folders cannot be imported or exported"));
        return;
    }
    if (!m_duplicateCardCheckTF())
        return;
    if (p_duplicatesFoundTF) {
        std::unique_ptr<winDuplicatesFound_MACOS_sheet> sheet(winDuplicatesFound_MACOS_sheet::instance(*this));
        Dialogs::execSheet(sheet.get());
        return;
    }
    ExportSheet *sheet = makeSheet();
    Dialogs::execSheet(sheet);
    // A run that goes on after the sheet has closed keeps it, hidden, until
    // its last card; the sheet goes when the run ends.
    if (sheet->exportWorker()->isRunning()) {
        m_runningSheet = sheet;
        connect(sheet->exportWorker(), &CooperativeThread::finished, sheet, &QObject::deleteLater);
    } else {
        delete sheet;
    }
}

bool Exporter::m_duplicateCardCheckTF()
{
    try {
        p_duplicatesFoundTF = StoredNames::duplicatePathsExist(StoreConnection::connected(), pathCase());
    } catch (const DatabaseError &error) {
        // The check must not pass for one that found nothing.
        Dialogs::message(win.windowWidget(),
                         QStringLiteral("The card store could not be read: ") + error.message().trimmed());
        return false;
    }
    return true;
}

bool Exporter::CanBtnExport_MouseDown(int, int)
{
    ui.CanBtnExport->setFocus(Qt::MouseFocusReason);
    m_filesExport();
    return false;
}

bool Exporter::CanBtnExport_KeyDown(const QString &key)
{
    const int code = keyCodeOfText(key);
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        m_filesExport();
        return true;
    }
    return win.toolButtonFocusKey(code, ui.CanBtnImport, ui.CanBtnWrapText);
}

bool Exporter::ListboxSearchResults_CellDoubleClick(int row, int)
{
    const ResultListModel *rows = win.searchResultsModel();
    if (ui.ListboxSearchResults->ListIndex() < 0 || row < 0 || row >= rows->rowCount())
        return false;
    App &app = App::instance();
    const qint64 id = rows->rowId(row);
    // The sheet renames the card of that row, and that card is then the one
    // shown: the current card stays the shown card. Unsaved edits of the
    // shown card are never dropped by a double click on another.
    if (id != app.cardState().shownRowId() && app.cardState().dirty())
        return false;
    app.setSearchResultsListIndex(row);
    if (app.cardState().currentRowId() != id || app.cardState().shownRowId() != id) {
        app.cardState().setCurrentRowId(id);
        win.m_cardDisplaySelectedRowID();
    }
    showChangeFileNameSheet(win.windowWidget());
    return false;
}

bool Exporter::LabelFilename_MouseDown(int, int)
{
    if (win.searchResultsModel()->rowCount() == 0)
        return false;
    showChangeFileNameSheet(win.windowWidget());
    return false;
}

StoredNames::PathCase Exporter::pathCase()
{
    // The export folder, or the folder it will be made in: the check makes
    // nothing.
    QString folder = Paths::exportsFolder();
    while (!folder.isEmpty() && !FileStatus::isFolder(folder)) {
        const QString above = QFileInfo(folder).path();
        if (above == folder)
            break;
        folder = above;
    }
    return ExportWriter::tellsCaseApart(folder) ? StoredNames::PathCase::Exact : StoredNames::PathCase::Ignored;
}

void Exporter::showChangeFileNameSheet(QWidget *over)
{
    std::unique_ptr<winChangeFileName_MACOS_sheet> sheet(winChangeFileName_MACOS_sheet::instance(*this, over));
    Dialogs::execSheet(sheet.get());
}
