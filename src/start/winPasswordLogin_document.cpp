#include "start/winPasswordLogin_document.h"

#include "app/App.h"
#include "mainwindow/winMain.h"
#include "password/MaskedFieldAccessibility.h"
#include "password/PasswordFieldPair.h"
#include "platform/ControlPlacement.h"
#include "platform/CooperativeThread.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/ModeTimer.h"
#include "platform/Paths.h"
#include "platform/SheetBanner.h"
#include "shared/PasswordDigest.h"
#include "shared/Pictures.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QtConcurrent>

#include <limits>

namespace {

winPasswordLogin_document *g_login = nullptr;

constexpr int OpenDelayMs = 1000;
// Exit codes: the user chose to leave, or the store could not be opened.
constexpr int ExitCancelled = 0;
constexpr int ExitNotOpened = 1;

bool isReturnOrEnter(const QString &key)
{
    const int code = keyCodeOfText(key);
    return code == KeyCode::Return || code == KeyCode::Enter;
}

QPushButton *makeButton(QWidget *window, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = placeControl(new QPushButton(caption, window), name, geometry);
    button->setFocusPolicy(Qt::StrongFocus);
    // Both buttons are drawn as default buttons; Return and Enter are the
    // window's own keys (see the key handlers), never Qt's default handling.
    button->setAutoDefault(false);
    button->setDefault(true);
    return button;
}

} // namespace

winPasswordLogin_document::winPasswordLogin_document(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    if (!g_login)
        g_login = this;
    setObjectName(QStringLiteral("winPasswordLogin_document"));
    setWindowTitle(QStringLiteral("Tavrel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Width, Height);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Label_password = placeControl(new QLabel(QStringLiteral("Password"), this), QStringLiteral("Label_password"),
                                  QRect(20, 62, 68, 20));
    Label_password->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Timer_open = new ModeTimer(QStringLiteral("Timer_open"), OpenDelayMs, this);

    Label_version = placeControl(new QLabel(QStringLiteral("Ver "), this), QStringLiteral("Label_version"),
                                 QRect(20, 152, 263, 20));
    Label_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont versionFont = Label_version->font();
    versionFont.setPixelSize(9);
    Label_version->setFont(versionFont);

    PushButtonCancel = makeButton(this, QStringLiteral("PushButtonCancel"), QStringLiteral("Cancel"),
                                  QRect(164, 120, 80, 20));
    PushButtonOpen = makeButton(this, QStringLiteral("PushButtonOpen"), QStringLiteral("Open"),
                                QRect(64, 120, 80, 20));

    TextFieldPassword = placeControl(new QLineEdit(this), QStringLiteral("TextFieldPassword"), QRect(20, 86, 263, 22));
    MaskedFieldAccessibility::protect(TextFieldPassword);
    // The label beside it names it to assistive technology.
    Label_password->setBuddy(TextFieldPassword);
    TextFieldPassword->setEchoMode(QLineEdit::Password);
    // As long as the creation sheet lets a password be.
    TextFieldPassword->setMaxLength(std::numeric_limits<int>::max());
    TextFieldPassword->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette fieldPalette = TextFieldPassword->palette();
    fieldPalette.setColor(QPalette::Base, Qt::white);
    TextFieldPassword->setPalette(fieldPalette);
    connect(TextFieldPassword, &QLineEdit::textChanged, this, [this] { m_typedSince = true; });

    CanvasBanner = new SheetBanner(this, QStringLiteral("CanvasBanner"));
    CanvasBanner->setGeometry(20, 62, 263, 90);
    CanvasBanner->setTextSource([] { return QStringLiteral("Opening . . ."); });
    CanvasBanner->setTextSize(32);
    CanvasBanner->setTextOrigin({42, 43, 0});
    CanvasBanner->setTextColor(App::instance().p_colorWhite);

    setTabOrder(TextFieldPassword, PushButtonOpen);
    setTabOrder(PushButtonOpen, PushButtonCancel);

    for (QWidget *control : {static_cast<QWidget *>(TextFieldPassword), static_cast<QWidget *>(PushButtonOpen),
                             static_cast<QWidget *>(PushButtonCancel)})
        control->installEventFilter(this);

    connect(Timer_open, &ModeTimer::action, this, &winPasswordLogin_document::Timer_open_Action);
    connect(PushButtonCancel, &QPushButton::clicked, this, &winPasswordLogin_document::PushButtonCancel_Action);
    connect(PushButtonOpen, &QPushButton::clicked, this, &winPasswordLogin_document::PushButtonOpen_Action);

    Event_Open();
}

winPasswordLogin_document::~winPasswordLogin_document()
{
    if (g_login == this)
        g_login = nullptr;
}

winPasswordLogin_document *winPasswordLogin_document::instance()
{
    if (!g_login)
        new winPasswordLogin_document;
    return g_login;
}

bool winPasswordLogin_document::hasInstance()
{
    return g_login != nullptr;
}

const QPixmap *winPasswordLogin_document::backdrop() const
{
    return Pictures::passwordBackdropV2_scaled303();
}

void winPasswordLogin_document::Event_Open()
{
    // Centred on the last screen by its available size alone.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        const QRect available = screens.last()->availableGeometry();
        move((available.width() - width()) / 2, (available.height() - height()) / 2);
    }
    Label_version->setText(App::instance().version.shown());
    TextFieldPassword->setFocus();
    // A store made or copied with wider modes is narrowed before it is opened.
    keepStorePrivate();
}

void winPasswordLogin_document::keepStorePrivate()
{
    const App &app = App::instance();
    if (app.databaseFile().isEmpty())
        return;
    for (const QString &path : {app.databaseFolder(), app.databaseFile(),
                                app.databaseFile() + Paths::JournalSuffix}) {
        // A file system without owner modes cannot narrow them; the store still opens.
        if (!path.isEmpty() && !Paths::keepToOwner(path))
            qWarning("Tavrel: the modes of %s could not be narrowed to its owner.", qPrintable(path));
    }
}

void winPasswordLogin_document::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (const QPixmap *picture = backdrop(); picture && !picture->isNull())
        painter.drawPixmap(0, 0, *picture);
}

bool winPasswordLogin_document::eventFilter(QObject *watched, QEvent *event)
{
    // The controls' keys reach their handlers before the controls' own habits
    // (focus chain for Tab, default button for Return) see them.
    if (event->type() == QEvent::KeyPress) {
        const QString key = keyTextOf(static_cast<QKeyEvent *>(event));
        bool consumed = false;
        if (!key.isEmpty()) {
            if (watched == TextFieldPassword)
                consumed = TextFieldPassword_KeyDown(key);
            else if (watched == PushButtonOpen)
                consumed = PushButtonOpen_KeyDown(key);
            else if (watched == PushButtonCancel)
                consumed = PushButtonCancel_KeyDown(key);
        }
        if (consumed) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void winPasswordLogin_document::keyPressEvent(QKeyEvent *event)
{
    if (Event_KeyDown(keyTextOf(event))) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool winPasswordLogin_document::Event_KeyDown(const QString &key)
{
    if (keyCodeOfText(key) == KeyCode::Esc) {
        close();
        return true;
    }
    return false;
}

bool winPasswordLogin_document::TextFieldPassword_KeyDown(const QString &key)
{
    if (keyCodeOfText(key) == KeyCode::Tab) {
        if (Keyboard::shiftKey())
            PushButtonCancel->setFocus(Qt::BacktabFocusReason);
        else
            PushButtonOpen->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (isReturnOrEnter(key)) {
        PushButtonOpen->setFocus(Qt::OtherFocusReason);
        requestOpen();
        return true;
    }
    // Esc goes on to the window, which closes.
    return false;
}

bool winPasswordLogin_document::PushButtonOpen_KeyDown(const QString &key)
{
    if (isReturnOrEnter(key)) {
        requestOpen();
        return true;
    }
    if (keyCodeOfText(key) == KeyCode::Esc) {
        close();
        return true;
    }
    return false;
}

bool winPasswordLogin_document::PushButtonCancel_KeyDown(const QString &key)
{
    // Return on the focused Cancel button presses it, as a click would.
    if (isReturnOrEnter(key)) {
        if (PushButtonCancel->isEnabled())
            PushButtonCancel->click();
        return true;
    }
    if (keyCodeOfText(key) == KeyCode::Esc) {
        close();
        return true;
    }
    return false;
}

void winPasswordLogin_document::PushButtonOpen_Action()
{
    requestOpen();
}

void winPasswordLogin_document::PushButtonCancel_Action()
{
    App::instance().quit(ExitCancelled);
}

void winPasswordLogin_document::showOpening()
{
    CanvasBanner->showNow();
    PushButtonCancel->setEnabled(false);
    PushButtonOpen->setEnabled(false);
}

struct winPasswordLogin_document::Prepared
{
    bool tooShort = false;
    SecretBytes digest;
    std::unique_ptr<Database> db;
    bool connected = false;
    DatabaseErrorKind failure = DatabaseErrorKind::None;
    bool holdsCards = false;
};

std::shared_ptr<winPasswordLogin_document::Prepared> winPasswordLogin_document::prepare(QString &typed,
                                                                                       const QString &file)
{
    auto prepared = std::make_shared<Prepared>();
    // Counted before any trimming.
    prepared->tooShort = codePointCount(typed) < ShortestEntry;
    if (!prepared->tooShort) {
        QString trimmed = typed.trimmed();
        prepared->digest = passwordDigest(trimmed);
        PasswordFieldPair::wipe(trimmed);
    }
    PasswordFieldPair::wipe(typed);
    prepared->db = std::make_unique<Database>();
    prepared->db->setDatabaseFile(file);
    // A short entry is never digested and opens nothing: it leaves no digest
    // in force and a new object without a key, and fails like a wrong key.
    if (prepared->digest.isEmpty())
        return prepared;
    prepared->db->setEncryptionKey(prepared->digest.withPrefix(Database::KeyPrefix));
    prepared->connected = prepared->db->connect();
    if (!prepared->connected) {
        prepared->failure = prepared->db->lastError().kind();
        return prepared;
    }
    // An encrypted file that the key opens is a store only with its cards.
    try {
        const QString tables = prepared->db->selectValue(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?;"),
            {QStringLiteral("cards")});
        prepared->holdsCards = tables == QLatin1String("1");
    } catch (const DatabaseError &) {
        prepared->holdsCards = false;
    }
    return prepared;
}

void winPasswordLogin_document::requestOpen()
{
    // One open step at a time: a request while one waits changes nothing.
    if (Timer_open->isArmed())
        return;
    showOpening();
    // The slow digest and connect start now, on a thread of the workers'
    // pool (whose work the program's end waits for), with a copy
    // of the entry of its own; the open step takes what they made once
    // "Opening . . ." has been on screen for its wait (or does them itself
    // when the entry changed meanwhile).
    const QString shown = TextFieldPassword->text();
    auto typed = std::make_shared<QString>(shown.constData(), shown.size());
    m_typedSince = false;
    m_prepared = QtConcurrent::run(CooperativeThread::pool(), [typed, file = App::instance().databaseFile()] {
        return prepare(*typed, file);
    });
    Timer_open->reset();
}

void winPasswordLogin_document::Timer_open_Action()
{
    App &app = App::instance();
    std::shared_ptr<Prepared> prepared;
    // Made during the wait: done by now, unless the wait was cut short.
    if (m_prepared.isValid() && !m_typedSince)
        prepared = m_prepared.result();
    m_prepared = {};
    // The field gives up the typed text at once (setText also drops its undo
    // history); from here only this copy holds it, and prepare() wipes it.
    if (!prepared) {
        QString typed = TextFieldPassword->text();
        TextFieldPassword->setText(QString());
        prepared = prepare(typed, app.databaseFile());
    }
    TextFieldPassword->setText(QString());
    if (prepared->tooShort)
        TextFieldPassword->setFocus();
    showOpening();

    const bool hasDigest = !prepared->digest.isEmpty();
    app.setPassword(std::move(prepared->digest));
    app.setDb(std::move(prepared->db));
    if (!hasDigest) {
        // Too short, or nothing but white space: no key can come of it.
        attemptFailed();
        return;
    }
    if (!prepared->connected) {
        if (prepared->failure == DatabaseErrorKind::WrongKey)
            attemptFailed();
        else
            storeNotAvailable();
        return;
    }
    if (!prepared->holdsCards) {
        app.db()->close();
        storeNotAvailable();
        return;
    }
    try {
        winMain::instance()->show();
    } catch (const DatabaseError &) {
        storeNotAvailable();
        return;
    }
    m_opened = true;
    close();
}

void winPasswordLogin_document::attemptFailed()
{
    CanvasBanner->hideNow();
    PushButtonCancel->setEnabled(true);
    PushButtonOpen->setEnabled(true);
    TextFieldPassword->setText(QString());
    TextFieldPassword->setFocus();
    ++p_openAttempts;
    // The quit is asked for first; the last message may or may not be seen.
    if (p_openAttempts >= AttemptsAllowed)
        App::instance().quit(ExitNotOpened);
    Dialogs::message(this, QStringLiteral("Attempt ") + QString::number(p_openAttempts) + QStringLiteral(" of 3"));
}

void winPasswordLogin_document::storeNotAvailable()
{
    Dialogs::message(this, QStringLiteral("Database not availble."));
    App::instance().quit(ExitNotOpened);
}

void winPasswordLogin_document::closeEvent(QCloseEvent *event)
{
    Timer_open->setMode(ModeTimer::Mode::Off);
    TextFieldPassword->setText(QString());
    QWidget::closeEvent(event);
    // Closing without having opened the store ends the program, whichever
    // way the window was closed.
    if (!m_opened && event->isAccepted())
        App::instance().quit(ExitCancelled);
}
