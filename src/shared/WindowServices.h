#pragma once

#include <QString>
#include <Qt>

namespace NewCard { struct Row; }

class DatabaseError;
class QPlainTextEdit;
class QWidget;
class ResultListModel;

// What the main window does for its parts. A part is given this, the
// controls it uses and the window's shared properties (winMainProperties),
// never the window itself; the window passes each ask of another part on to
// the part that owns it.
class WindowServices
{
public:
    // The window (the sheets' parent) and the height of its content area.
    virtual QWidget *windowWidget() = 0;
    virtual int contentHeight() const = 0;

    // Whether the banner, at its size now, shows the text whole (no line
    // left out).
    virtual bool bannerHoldsWhole(const QString &text) const = 0;

    // The rows of the result list.
    virtual ResultListModel *searchResultsModel() const = 0;

    // The card text area of the wrap mode, and giving it the focus.
    virtual QPlainTextEdit *visibleCardTextArea() const = 0;
    virtual void focusCardTextArea(Qt::FocusReason reason = Qt::OtherFocusReason) = 0;
    // The keys a tool button shares with the others once its own Return and
    // Enter are handled: Up stays, Down goes to the card text, Left and Right
    // to the buttons beside it, Esc to New Card. False for any other key.
    virtual bool toolButtonFocusKey(int code, QWidget *left, QWidget *right) = 0;

    // Store errors told once per operation, and the bench's step marks.
    virtual void reportStoreError(const DatabaseError &error) = 0;
    virtual void tellStoreErrors() = 0;
    virtual void markStep(const char *step) = 0;
    // The run that reads or writes the store across its pauses, by its noun
    // ("import", "export"), or empty when none runs. A command that changes
    // the whole store (a new password, a compaction, deleting every card)
    // does not start beside it.
    virtual QString storeRunUnderway() const = 0;
    // The command that changes the whole store while it runs, as what
    // happens to the store ("the card store is being compacted"), or empty:
    // no import begins beside it.
    virtual QString wholeStoreCommandUnderway() const = 0;

    // The controls as the shown card's state asks.
    virtual void applyCardControls() = 0;
    virtual void applyCardsListed(bool listed) = 0;

    // Asks of other parts. The search: find the words in the find field,
    // stop a search under way, the list's sort order, and the state with no
    // rows. The card view: show the list's selected card, start a new card
    // (or show one already stored), check the text again, empty the view.
    virtual void mFindWords() = 0;
    virtual void cancelSearch() = 0;
    virtual bool sortsDescending() const = 0;
    virtual void showNothingFound() = 0;
    virtual void m_cardDisplaySelectedRowID() = 0;
    virtual void m_cardAddNew() = 0;
    virtual void m_cardShowAdded(const NewCard::Row &card) = 0;
    virtual void mCardShowDirtyOrClean() = 0;
    virtual void clearCardView() = 0;

protected:
    ~WindowServices() = default;
};
