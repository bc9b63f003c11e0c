#pragma once

#include <QObject>
#include <QString>

class CooperativeThread;
class DataView;
class DatabaseError;
class ModeTimer;
class PictureCanvas;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class WindowServices;
class WindowSplitter;
class winMainProperties;

// Deleting cards from the main window: the Delete tool button (a click or
// Return; with Shift, Command or Option held it deletes every card), its
// keys in the tool row's focus ring, and Card > Delete Card and Delete All
// Cards. Each shows its sheet and waits until the sheet has closed.
class CardDeletion : public QObject
{
    Q_OBJECT

public:
    // The window's controls it uses. They are references to the window's
    // own, which it fills in once it has made its parts.
    struct Controls
    {
        QSlider *const &sliderFontSize;
        QLineEdit *const &cardTextFieldFind;
        QLineEdit *const &TextFieldFontSelected;
        PictureCanvas *const &CanBtnCardAdd;
        PictureCanvas *const &CanBtnCardDelete;
        QPlainTextEdit *const &cardDataTextAreaWrapNoWrap;
        CooperativeThread *const &Thread_CardDisplayRequestedID;
        DataView *const &ListboxSearchResults;
        QPlainTextEdit *const &cardDataTextAreaWrap;
        WindowSplitter *const &WindowSplitterWest;
        PictureCanvas *const &CanvasBanner;
        ModeTimer *const &Timer_callThread_cardSliderRealTime;
        ModeTimer *const &Timer_closeBannerDelay;
        QSlider *const &sliderCardNumber;
    };

    // QObject parent: the window.
    CardDeletion(const Controls &controls, winMainProperties &properties, WindowServices &window);

    // What its sheets use.
    const Controls &controls() const { return ui; }
    winMainProperties &properties() const { return props; }
    WindowServices &window() const { return win; }

    // ---- Control event handlers ----
    bool CanBtnCardDelete_MouseDown(int x, int y);
    bool CanBtnCardDelete_KeyDown(const QString &key);

    // ---- Menu commands (winMain's items forward here) ----
    bool _CardDeleteSingleCard_Action(int index);
    bool _CardDeleteAllCards_Action();

    // ---- Methods ----
    // Shows the single-card deletion sheet and returns once it has closed.
    void m_cardDeleteSingleCard();
    // Shows the delete-all sheet and returns once it has closed; refused,
    // with the reason, while an import or an export holds the store. False
    // when it was refused or its deletion failed (the person has been told),
    // or the program's end ended it.
    bool m_cardDeleteAllCards();
    // What refuses deleting every card while that run ("import", "export")
    // holds the store.
    static QString runRefusalText(const QString &run);
    // "<what>: <why>." for a deletion the store refused; a busy store in
    // the words of every other command that writes.
    static QString failureText(const QString &what, const DatabaseError &error);
    // True while the delete-all sheet deletes.
    bool deletingAllCards() const;
    // Ends a deletion of every card under way at once, as the program's
    // end does (the sheet's endNow): before the window's close writes
    // through the window's connection.
    void endDeletingAllCards();

private:
    // Any edit of the shown card's text is dropped (nothing is saved).
    void dropEdits();
    static bool deleteAllAsked();

    const Controls ui;
    winMainProperties &props;
    WindowServices &win;
};
