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
class SheetBanner;
class SheetTitleStrip;
class winMain;

// The original-location sheet: writes the current card, or every card of the
// main window's result list, back over the files at their stored paths, once
// the overwrite confirmation has answered yes. A red frame says what it does.
// One live instance at a time (instance()); a closed sheet is never shown
// again. A sheet closed while its listed run goes on stays hidden until the
// run has written its last card and its boxes have been shown; its banner
// messages are dropped meanwhile.
class winExportToOriginalLocation : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Width = 697;
    static constexpr int Height = 450;

    // The live sheet, or a new one over the main window.
    static winExportToOriginalLocation *instance(winMain &window);
    ~winExportToOriginalLocation() override;

    // Properties.
    QString p_fileName;
    QString p_nativePath;
    QString p_fileType;
    bool p_confrm_exportFileOrFilesToOriginalLocations = false;
    QString p_BannerMessage;

    // Controls, in creation order.
    QRadioButton *RadioButtonListedCards = nullptr;
    QLabel *StaticTextSingle5 = nullptr;
    SheetTitleStrip *WindowTitleRectangleBackground = nullptr;
    QLabel *WindowTitleLabel = nullptr;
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
    SheetTitleStrip *WindowRectangleBackgroundBottom = nullptr;
    QLabel *WindowTitleLabelBottom = nullptr;
    QWidget *WindowRectangleBackgroundBottom1 = nullptr;
    QWidget *WindowRectangleBackgroundBottom2 = nullptr;
    CooperativeThread *Thread_exportListedCardsToOriginalLocations = nullptr;
    QRadioButton *RadioButtonSingle = nullptr;
    QLabel *LabelSize = nullptr;
    QLabel *LabelSizeData = nullptr;
    SheetBanner *CanvasBanner = nullptr;

    // Handlers.
    void RadioButtonListedCards_ValueChanged();
    void pbExport_Action();
    bool pbExport_KeyDown(const QString &key);
    void pbCancel_Action();
    void TextFieldFileNameData_TextChange();
    bool TextFieldFileNameData_KeyDown(const QString &key);
    CoTask Thread_exportListedCardsToOriginalLocations_Run();
    void Thread_exportListedCardsToOriginalLocations_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    void RadioButtonSingle_ValueChanged();
    bool CanvasBanner_MouseDown(int x, int y);
    void Event_Open();
    bool Event_KeyDown(const QString &key);
    void m_ExportCardSingleToOriginalLocation();
    void m_resizing();
    void m_readCardMetaData();

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit winExportToOriginalLocation(winMain &window);
    void Layout();
    void CreateControls();
    void _CreateControls0();
    // The Export command of the button and of its keys: asks for the
    // confirmation, then writes. False when the answer was not yes.
    bool exportConfirmed();
    void setNameFieldText(const QString &text);
    // The window boxes are shown over: the sheet, or the main window once the
    // sheet has closed.
    QWidget *messageParent() const;
    void quitting();

    winMain &w;
    // The card the sheet acts on: the one the main window shows.
    qint64 m_cardRowID = 0;
    bool m_closed = false;
    std::unique_ptr<ListedExport> m_listed;
    // The run's messages not yet applied, in posting order. While a box is
    // open its event loop may deliver more; they wait here for their turn.
    QList<UpdateMessage> m_updates;
    bool m_applyingUpdates = false;
};
