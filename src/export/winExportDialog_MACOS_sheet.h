#pragma once

#include "platform/CooperativeThread.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class ListedExport;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class SheetBanner;
class SheetTitleStrip;
class winMain;

// The export sheet: writes the current card, or every card of the main
// window's result list, into the export folder. One live instance at a time
// (instance()); a closed sheet is never shown again. A sheet closed while its
// listed run goes on stays hidden until the run has written its last card,
// and its banner messages are dropped meanwhile.
class winExportDialog_MACOS_sheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Width = 697;
    static constexpr int Height = 432;

    // The live sheet, or a new one over the main window.
    static winExportDialog_MACOS_sheet *instance(winMain &window);
    ~winExportDialog_MACOS_sheet() override;

    // Properties.
    QString p_fileName;
    QString p_nativePath;
    QString p_fileType;
    QString p_BannerMessage;

    // Controls, in creation order.
    QRadioButton *RadioButtonListedCards = nullptr;
    QRadioButton *RadioButtonSingle = nullptr;
    QLabel *StaticTextSingle5 = nullptr;
    SheetTitleStrip *RectangleWindowTitle = nullptr;
    QLabel *LabelWindowTitle = nullptr;
    QLabel *LabelCreationDate = nullptr;
    QLabel *LabelNativePath = nullptr;
    QLabel *LabelModificationDate = nullptr;
    QLabel *LabelTimeZone = nullptr;
    QLabel *LabelSecondsFromGMT = nullptr;
    QLabel *LabelCreationDateData = nullptr;
    QLabel *LabelSecondsFromGMTData = nullptr;
    QLabel *LabelTimeZoneData = nullptr;
    QLabel *LabelModificationDateData = nullptr;
    QPushButton *pbExport = nullptr;
    QPushButton *pbCancel = nullptr;
    QLineEdit *TextFieldFileNameData = nullptr;
    QLabel *LabelNativePathData = nullptr;
    QLabel *LabelFilename = nullptr;
    CooperativeThread *Thread_exportListedCardsToExportsFolder = nullptr;
    QLabel *LabelSize = nullptr;
    QLabel *LabelSizeData = nullptr;
    SheetBanner *CanvasBanner = nullptr;
    QLabel *Label_ExportListedCardsPath = nullptr;
    QTextEdit *TextArea_ExportSingleCardPath = nullptr;

    // Handlers.
    void RadioButtonListedCards_Action();
    void RadioButtonSingle_Action();
    void pbExport_Action();
    void pbCancel_Action();
    void TextFieldFileNameData_TextChange();
    bool TextFieldFileNameData_KeyDown(const QString &key);
    CoTask Thread_exportListedCardsToExportsFolder_Run();
    void Thread_exportListedCardsToExportsFolder_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    bool CanvasBanner_MouseDown(int x, int y);
    bool Label_ExportListedCardsPath_MouseDown(int x, int y);
    bool TextArea_ExportSingleCardPath_MouseDown(int x, int y);
    void Event_Open();
    bool Event_KeyDown(const QString &key);
    void m_ExportCardSingle();
    void m_resizing();
    void m_readCardMetaData();

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit winExportDialog_MACOS_sheet(winMain &window);
    void Layout();
    void CreateControls();
    void _CreateControls0();
    // Sets the name field's text; its change handler runs also when the
    // text is unchanged, as it would for a change made by code.
    void setNameFieldText(const QString &text);
    // The window boxes are shown over: the sheet, or the main window once the
    // sheet has closed.
    QWidget *messageParent() const;
    void quitting();

    winMain &w;
    // The card the sheet acts on: the one the main window shows.
    qint64 m_cardRowID = 0;
    bool m_cardFound = false;
    bool m_closed = false;
    bool m_toldFolderProblem = false;
    std::unique_ptr<ListedExport> m_listed;
};
