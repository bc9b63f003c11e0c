#pragma once

#include "cardview/CardText.h"
#include "platform/CooperativeThread.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

class CardAreaText;
class DataView;
class ModeTimer;
class PictureCanvas;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class WindowServices;
class WindowSplitter;
class winMainProperties;

// The shown card: the display thread that loads the current card and the
// handling of what it posts, the card slider and its thread, and the empty
// view. Editing, saving, new cards and the file-information panel are
// cardview/CardEditor's.
class CardDisplay : public QObject
{
    Q_OBJECT

public:
    // The window's controls it uses. They are references to the window's
    // own, which it fills in once it has made its parts.
    struct Controls
    {
        QSlider *const &sliderFontSize;
        QLabel *const &Label_statusLine;
        QLineEdit *const &cardTextFieldFind;
        PictureCanvas *const &CanBtnCardAdd;
        QPlainTextEdit *const &cardDataTextAreaWrapNoWrap;
        CooperativeThread *const &Thread_CardDisplayRequestedID;
        DataView *const &ListboxSearchResults;
        QPlainTextEdit *const &cardDataTextAreaWrap;
        QLabel *const &LabelSecondsFromGMTData;
        QLabel *const &LabelTimeZoneData;
        QLabel *const &LabelModificationDateData;
        QLabel *const &LabelCreationDateData;
        QLabel *const &LabelNativepathData;
        QLabel *const &LabelFilenameData;
        QLabel *const &LabelFilename;
        QLabel *const &LabelSizeData;
        WindowSplitter *const &WindowSplitterWest;
        PictureCanvas *const &CanvasBanner;
        CooperativeThread *const &Thread_cardSliderRealTime;
        ModeTimer *const &Timer_callThread_cardSliderRealTime;
        QSlider *const &sliderCardNumber;
        QLineEdit *const &sliderCardNumberValueTextField;
    };

    // QObject parent: the window.
    CardDisplay(const Controls &controls, winMainProperties &properties, WindowServices &window);

    // ---- Control event handlers ----
    CoTask Thread_CardDisplayRequestedID_Run();
    void Thread_CardDisplayRequestedID_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    CoTask Thread_cardSliderRealTime_Run();
    void Thread_cardSliderRealTime_UserInterfaceUpdate(const QList<UpdateMessage> &messages);
    void Timer_callThread_cardSliderRealTime_Action();
    void sliderCardNumber_Open();
    void sliderCardNumber_ValueChanged();
    bool sliderCardNumber_KeyDown(const QString &key);
    void sliderCardNumber_MouseEnter();
    void sliderCardNumber_MouseExit();
    void sliderCardNumber_GotFocus();
    void sliderCardNumber_LostFocus();

    // ---- Methods ----
    void m_cardDisplaySelectedRowID();
    // No card: the file information, the card's texts and both areas are
    // emptied, the areas locked, the card counts as saved, and Save, Export
    // and Delete Card are disabled. A display run begun before does not
    // show its card.
    void clearCardView();

    // True while the card areas show the card's text cut into display rows
    // (it has a line too long to edit): they are read-only and their text is
    // not the card's text, so their text-change handling does not run and
    // nothing may save or take their text; cardOriginalText() and
    // cardNewText() keep the card's text as loaded.
    bool cardShownInRows() const;

    // The wrap switch: the text of the card area shown until now into the
    // area about to be shown, unsaved edits and display rows included.
    void copyCardText(QPlainTextEdit *from, QPlainTextEdit *to);

    // The card whose text the areas hold, as the display put it there: its
    // row id (0 for none: no card, a missing row, a card that could not be
    // read or of no known type), its type, and the form its stored bytes
    // were read in, which a save writes back. Saves write this card and no
    // other. The card on screen (CardState::shownRowId()) is this one, or a
    // card of the store shown without a text to edit: of no known type, or
    // one that could not be read.
    struct ShownCard
    {
        qint64 rowId = 0;
        QString fileType;
        CardText::StoredForm form;
    };
    const ShownCard &shownCard() const { return m_shownCard; }
    // A save wrote the shown card's text in this form.
    void cardSaved(const CardText::StoredForm &form) { m_shownCard.form = form; }

    // A new, empty text card made by the program is the shown card at once:
    // its file information, empty editable areas, clean. A display run begun
    // before does not show its card over it.
    struct NewCardValues
    {
        qint64 rowId = 0;
        QString fileName, size, path, creationDate, modificationDate, timeZone, secondsFromGMT;
    };
    void showNewCard(const NewCardValues &card);

    // Fills the card areas: the shown one at once, the hidden twin later.
    CardAreaText *cardAreaText();

    // What a display run read for the areas.
    struct ReadCard
    {
        quint64 view = 0;
        qint64 readRowId = 0; // the row id the run read, also when no card was found
        qint64 shownRowId = 0; // the card on screen: the one read, unless no such card was found
        ShownCard card;
        QString text;
    };

private:
    void showCardInAreas(bool editable, const ReadCard &read);
    void setInformationLabels();
    // Both areas editable or locked, read-only while they show display rows
    // or an import runs.
    void setAreasLook(bool editable, bool rows);

    const Controls ui;
    winMainProperties &props;
    WindowServices &win;
    // Counts the times other code emptied the card view or put a card in
    // it; a display run begun before that must not show its card.
    quint64 m_cardViewReplaced = 0;
    // The row id whose display the areas show last (0 after the view was
    // emptied): the slider asks for no card that is shown already.
    qint64 m_displayedRowId = 0;
    ShownCard m_shownCard;
    CardAreaText *m_cardAreaText = nullptr;
    bool m_cardReadErrorShowing = false;
};
