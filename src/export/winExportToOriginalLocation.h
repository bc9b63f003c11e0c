#pragma once

#include "export/ExportSheet.h"

class SheetTitleStrip;

// The original-location sheet: writes the current card, or every card of the
// main window's result list, back over the files at their stored paths, once
// the overwrite confirmation has answered yes. A red frame says what it does.
// One live instance at a time (instance()); what it shares with the export
// folder's sheet is ExportSheet.
class winExportToOriginalLocation : public ExportSheet
{
    Q_OBJECT

public:
    static constexpr int Width = 697;
    static constexpr int Height = 450;

    // The live sheet, or a new one over the main window.
    static winExportToOriginalLocation *instance(Exporter &owner);

    // Properties beside the shared ones.
    bool p_confrm_exportFileOrFilesToOriginalLocations = false;

    // Controls of this sheet alone (the others are ExportSheet's), in creation order.
    SheetTitleStrip *WindowTitleRectangleBackground = nullptr;
    QLabel *WindowTitleLabel = nullptr;
    SheetTitleStrip *WindowRectangleBackgroundBottom = nullptr;
    QLabel *WindowTitleLabelBottom = nullptr;
    QWidget *WindowRectangleBackgroundBottom1 = nullptr;
    QWidget *WindowRectangleBackgroundBottom2 = nullptr;
    CooperativeThread *Thread_exportListedCardsToOriginalLocations = nullptr;

    // Handlers.
    void RadioButtonListedCards_ValueChanged();
    void pbExport_Action();
    bool pbExport_KeyDown(const QString &key);
    void TextFieldFileNameData_TextChange() override;
    CoTask Thread_exportListedCardsToOriginalLocations_Run();
    void Thread_exportListedCardsToOriginalLocations_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    void RadioButtonSingle_ValueChanged();
    void Event_Open();
    // Starts the current card's export to the path the sheet shows.
    void m_ExportCardSingleToOriginalLocation();
    void m_readCardMetaData();

protected:
    QString singleTarget(const ExportContent::Card &card, const SingleRun &run) override;

private:
    explicit winExportToOriginalLocation(Exporter &owner);
    void Layout();
    void CreateControls();
    void _CreateControls0();
    // The Export command of the button and of its keys: asks for the
    // confirmation, then writes. False when the answer was not yes.
    bool exportConfirmed();
    // The file the current card is written to, as the path label shows it:
    // the stored path itself while the name is left as loaded (also where
    // the stored name is not the path's last part), else the name to write
    // in the stored path's folder. A stored path without a folder is shown
    // as it is (Export refuses it).
    QString fileShown() const;
    // The stored path, as loaded.
    QString m_loadedPath;
};
