#pragma once

#include "export/ExportContent.h"
#include "export/ExportWriter.h"
#include "export/Exporter.h"
#include "export/ListedExport.h"
#include "platform/CooperativeThread.h"
#include "platform/EdgeLocks.h"
#include "platform/Sheet.h"

#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class SheetBanner;
class WindowServices;
class winMainProperties;

// What the two export sheets (into the export folder, back to the original
// locations) are and do alike: the card's properties, the controls both
// have, Cancel, the keys, the banner's click, the name field's keys, the
// buttons kept centred, reading the shown card, writing one card, and the
// listed run with its messages. Each sheet makes its controls in its own
// order and places, and has its own choices, target and Export.
//
// Both exports run on the sheet's worker: the current card's content is read
// in pieces, giving way between them, then decoded and written on a pool
// thread, so that a card of a hundred megabytes never holds the window.
//
// Each sheet has one live instance at a time; a closed sheet is never shown
// again. A sheet closed while a run goes on (the current card's or the
// listed one) stays hidden until the run has written its last card and its
// boxes have been shown; its banner messages are dropped meanwhile.
class ExportSheet : public Sheet
{
    Q_OBJECT

public:
    ~ExportSheet() override;

    // Properties.
    QString p_fileName;
    QString p_nativePath;
    QString p_fileType;
    QString p_BannerMessage;

    // The controls both sheets have; each sheet makes them in its own order.
    QRadioButton *RadioButtonListedCards = nullptr;
    QRadioButton *RadioButtonSingle = nullptr;
    QLabel *StaticTextSingle5 = nullptr;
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
    QLabel *LabelSize = nullptr;
    QLabel *LabelSizeData = nullptr;
    SheetBanner *CanvasBanner = nullptr;

    // Handlers both sheets have.
    void pbCancel_Action();
    virtual void TextFieldFileNameData_TextChange() = 0;
    bool TextFieldFileNameData_KeyDown(const QString &key);
    bool CanvasBanner_MouseDown(int x, int y);
    bool Event_KeyDown(const QString &key) override;
    void m_resizing();

    // The worker of both exports (the current card, the listed cards).
    CooperativeThread *exportWorker() const { return m_worker; }

protected:
    explicit ExportSheet(Exporter &owner);
    void resizeEvent(QResizeEvent *event) override;

    // The window settings both sheets apply alike: a name, a title, the
    // design size and a minimum; no maximum but 32000 in each direction.
    void applyWindowSettings(const QString &name, const QString &title, const QSize &size, const QSize &minimum);

    // Controls made alike. The worker's body and update handler are the
    // sheet's own, wired by the sheet.
    CooperativeThread *makeExportWorker(const QString &name);
    // The name field: black on white, its changes and keys to the handlers.
    void makeNameField(const QRect &geometry, EdgeLocks::Locks locks);
    // The banner, white text of size 28 from p_BannerMessage; a click closes.
    void makeBanner(const QRect &geometry, EdgeLocks::Locks locks);

    // Sets the name field's text; its change handler runs also when the
    // text is unchanged, as it would for a change made by code.
    void setNameFieldText(const QString &text);
    void setNameFieldBackground(const QColor &colour);
    // Empties the six value labels, in the order the sheets give.
    void emptyValueLabels();

    // The shown card's stored values. Only the columns shown are read: a
    // card's data may be hundreds of megabytes.
    struct ShownValues
    {
        bool found = false;
        QString fileName;
        QString fileType;
        QString path;
        QString size;
        QString creationDate;
        QString modificationDate;
        QString timeZone;
        QString secondsFromGMT;
    };
    // None when the store could not be read; a card without a row gives
    // empty values.
    std::optional<ShownValues> readShownValues() const;
    // p_fileType, p_nativePath and the value labels from those values.
    void showValues(const ShownValues &values);

    // The name the current card is written under: the name field's text as
    // it was loaded (the card's stored name, byte for byte) or, when the
    // user changed it, trimmed. The path the sheet shows is made of it, so
    // the file shown is the file written.
    QString nameToWrite() const;
    bool nameLeftAsLoaded() const;
    // The stored name the name field was loaded with.
    QString m_loadedName;

    // After Export the choices, the name and both buttons are disabled; the
    // choices and both buttons stay so, and the sheet is left through the
    // banner or Esc. The name field is given back as it was once the run has
    // ended (giveBackNameField), and a current card that was refused gives
    // back the rest as well (restoreAfterRefusal).
    struct ControlsEnabled
    {
        bool listed = false;
        bool single = false;
        bool exportButton = false;
        bool cancel = false;
        bool name = false;
    };
    // Remembers the state it changed, for the two below.
    void disableAfterExport();
    void restoreAfterRefusal();
    void giveBackNameField();

    // The current card's export, handed to the worker at Export.
    struct SingleRun
    {
        QString name; // the name told in messages
        QString file; // the file shown, when the sheet knows it at Export
        ExportWriter::Links links = ExportWriter::Links::Refuse;
    };
    // Starts the current card's export on the worker: the card is read
    // (giving way between pieces of a large one), singleTarget() says where
    // it goes, and it is written whole or not at all on a pool thread; a
    // refusal or a failure is told and gives the sheet back as it was before
    // Export, a write shows the completion banner. Nothing when a run is
    // under way.
    void startSingleRun(SingleRun run);
    // Once the card is read: the file it is written to, or empty when it
    // goes nowhere (and the person has been told why).
    virtual QString singleTarget(const ExportContent::Card &card, const SingleRun &run) = 0;
    // The worker's body: the current card's export or the listed run.
    CoTask runExport();
    // Starts the listed run over the result list's cards, taken now; nothing
    // when a run is under way.
    void startListedRun(ListedExport::TargetRule rule, ExportWriter::Links links);
    // The listed run, then its messages applied.
    CoTask runListed();
    CoTask runSingle(SingleRun run);
    // The shown card read on the GUI thread's connection: a large value in
    // pieces with a pause between them, decoded on a pool thread.
    CoTask readShownCardGivingWay(ExportContent::Card &card);
    // Applies the run's messages in posting order: the last banner text of a
    // delivery is painted, and each box is shown before the messages after
    // it are applied (a box's event loop delivers more; they wait here).
    void applyListedUpdates(const QList<UpdateMessage> &messages);
    // The window boxes are shown over: the sheet, or the main window once
    // the sheet has closed.
    QWidget *messageParent() const;

    const Exporter::Controls &ui;
    winMainProperties &props;
    WindowServices &win;
    Exporter &m_exporter;
    // The card the sheet acts on: the one the main window shows.
    const qint64 m_cardRowID;

private:
    // The program's end (App::ending): the run ends here, its body never
    // runs again.
    void quitting();

    CooperativeThread *m_worker = nullptr;
    std::unique_ptr<ListedExport> m_listed;
    std::optional<SingleRun> m_single;
    ControlsEnabled m_beforeExport;
    QList<UpdateMessage> m_updates;
    bool m_applyingUpdates = false;
};
