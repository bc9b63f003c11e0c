#pragma once

#include "export/ExportSheet.h"

class QTextEdit;
class SheetTitleStrip;

// The export sheet: writes the current card, or every card of the main
// window's result list, into the export folder. One live instance at a time
// (instance()); what it shares with the original-location sheet is
// ExportSheet.
class winExportDialog_MACOS_sheet : public ExportSheet
{
    Q_OBJECT

public:
    static constexpr int Width = 697;
    static constexpr int Height = 432;

    // The live sheet, or a new one over the main window.
    static winExportDialog_MACOS_sheet *instance(Exporter &owner);

    // Controls of this sheet alone (the others are ExportSheet's), in creation order.
    SheetTitleStrip *RectangleWindowTitle = nullptr;
    QLabel *LabelWindowTitle = nullptr;
    CooperativeThread *Thread_exportListedCardsToExportsFolder = nullptr;
    QLabel *Label_ExportListedCardsPath = nullptr;
    QTextEdit *TextArea_ExportSingleCardPath = nullptr;

    // Handlers.
    void RadioButtonListedCards_Action();
    void RadioButtonSingle_Action();
    void pbExport_Action();
    void TextFieldFileNameData_TextChange() override;
    CoTask Thread_exportListedCardsToExportsFolder_Run();
    void Thread_exportListedCardsToExportsFolder_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    bool Label_ExportListedCardsPath_MouseDown(int x, int y);
    bool TextArea_ExportSingleCardPath_MouseDown(int x, int y);
    void Event_Open();
    // Starts the current card's export; a name or place refused at once is
    // told and gives the sheet back as it was.
    void m_ExportCardSingle();
    void m_readCardMetaData();

protected:
    QString singleTarget(const ExportContent::Card &card, const SingleRun &run) override;

private:
    explicit winExportDialog_MACOS_sheet(Exporter &owner);
    void Layout();
    void CreateControls();
    void _CreateControls0();
    // The file the current card goes to (empty, with *why, when the name is
    // refused), and the single-card text that names it.
    QString fileToWrite(QString *why) const;
    void showFileToWrite();

    bool m_cardFound = false;
    bool m_toldFolderProblem = false;
};
