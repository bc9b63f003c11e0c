#pragma once

#include <QFuture>
#include <QString>
#include <QWidget>

#include <memory>

class ModeTimer;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class SheetBanner;

// The first window of every start at which the card store exists. It asks for
// the password, opens the store with the key built from its digest and, once
// the store is open, shows the main window and closes itself. The main window
// is never shown unless this window has opened the store.
//
// Only a key that does not fit counts as a failed attempt; the third ends the
// program. A store that cannot be opened for any other reason (locked,
// unreadable, empty, not encrypted, without the cards table) is reported and
// ends the program at once. Cancel and Esc end the program as well.
//
// The window takes its own keys: Return and Enter never reach Qt's default
// button handling, and Esc closes the window from the field and both buttons.
class winPasswordLogin_document : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 303;
    static constexpr int Height = 172;
    static constexpr int AttemptsAllowed = 3;
    // Entries shorter than this are never digested; they count as a failed attempt.
    static constexpr int ShortestEntry = 7;

    explicit winPasswordLogin_document(QWidget *parent = nullptr);
    ~winPasswordLogin_document() override;

    // The open login window, or a new one when none is open.
    static winPasswordLogin_document *instance();
    static bool hasInstance();

    // Failed open attempts in this run.
    int p_openAttempts = 0;

    // Controls, in creation order.
    QLabel *Label_password;
    ModeTimer *Timer_open;
    QLabel *Label_version;
    QPushButton *PushButtonCancel;
    QPushButton *PushButtonOpen;
    QLineEdit *TextFieldPassword;
    SheetBanner *CanvasBanner;

    // The picture the window draws behind its controls.
    const QPixmap *backdrop() const;

    // Handlers. A key handler takes the key as one character and returns true
    // when it has consumed it.
    void Event_Open();
    bool Event_KeyDown(const QString &key);
    void Timer_open_Action();
    void PushButtonCancel_Action();
    bool PushButtonCancel_KeyDown(const QString &key);
    void PushButtonOpen_Action();
    bool PushButtonOpen_KeyDown(const QString &key);
    bool TextFieldPassword_KeyDown(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Shows "Opening . . ." and runs the open step once the banner is on screen.
    void requestOpen();
    void showOpening();
    // Back to waiting after a key that did not fit; counts the attempt.
    void attemptFailed();
    // The store cannot be used: say so and end the program.
    void storeNotAvailable();
    // Takes the group's and others' rights off the store, its journal and its folder.
    void keepStorePrivate();

    // The digest and the store's connection for an entry: the slow part of
    // the open step, made on a pool thread during the wait before it.
    struct Prepared;
    static std::shared_ptr<Prepared> prepare(QString &typed, const QString &file);

    bool m_opened = false;
    QFuture<std::shared_ptr<Prepared>> m_prepared;
    bool m_typedSince = false; // the field changed after the open was asked for
};
