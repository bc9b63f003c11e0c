#pragma once

#include <QObject>
#include <QString>

class winMain;

// Deleting cards from the main window: the Delete tool button (a click or
// Return; with Shift, Command or Option held it deletes every card), its
// keys in the tool row's focus ring, and Card > Delete Card and Delete All
// Cards. Each shows its sheet and waits until the sheet has closed.
class CardDeletion : public QObject
{
    Q_OBJECT

public:
    explicit CardDeletion(winMain &window); // QObject parent: the window

    // ---- Control event handlers ----
    bool CanBtnCardDelete_MouseDown(int x, int y);
    bool CanBtnCardDelete_KeyDown(const QString &key);

    // ---- Menu commands (winMain's items forward here) ----
    bool _CardDeleteSingleCard_Action(int index);
    bool _CardDeleteAllCards_Action();

    // ---- Methods ----
    // Shows the single-card deletion sheet and returns once it has closed.
    void m_cardDeleteSingleCard();
    // Shows the delete-all sheet and returns once it has closed.
    void m_cardDeleteAllCards();

private:
    // Any edit of the shown card's text is dropped (nothing is saved).
    void dropEdits();
    static bool deleteAllAsked();

    winMain &w;
};
