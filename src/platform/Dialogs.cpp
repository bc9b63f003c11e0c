#include "platform/Dialogs.h"

#include "platform/MessageDialog.h"
#include "platform/NativeName.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QUrl>
#include <QtGlobal>

namespace {

Dialogs::Answerer &answerer()
{
    static Dialogs::Answerer instance;
    return instance;
}

// Qt's file chooser stores the folders it visited (its history and the last
// one) in the user's settings file of the organisation "QtProject", in plain
// text, whenever a chooser is destroyed; nothing in its interface turns that
// off. The folders a user imports from are theirs alone: the user-scope
// settings of this process are sent to a folder that can never be made, so
// the chooser reads no earlier history and writes none. The program keeps
// its own settings in the store and uses no settings files.
void keepFileChooserHistoryInMemory()
{
    static const bool once = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
        return true;
    }();
    Q_UNUSED(once);
}

// Icons and type names from a file's name alone. Qt's own provider reads
// the first bytes of a file without an extension to find its type; a
// descriptor closed there ends every record lock the process holds on that
// file, the card store's included.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QStringLiteral("Folder");
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }
};

} // namespace

namespace Dialogs {

void setAnswerer(const Answerer &value)
{
    answerer() = value;
}

void clearAnswerer()
{
    answerer() = Answerer{};
}

void message(QWidget *parent, const QString &text, const QString &details, const QStringList &shorter)
{
    if (answerer().messageWithDetails) {
        answerer().messageWithDetails(text, details);
        return;
    }
    if (answerer().message) {
        answerer().message(text);
        return;
    }
    // A box of no window goes back to the window that had the keyboard.
    const QPointer<QWidget> under = parent ? parent : QApplication::activeWindow();
    MessageDialog box(parent, text, details, MessageDialog::availableFor(under), shorter);
    box.exec();
    giveKeyboardBack(under);
}

QStringList openFiles(QWidget *parent, const OpenFilesRequest &request)
{
    QStringList chosen;
    if (answerer().openFiles) {
        chosen = answerer().openFiles(request);
    } else {
        keepFileChooserHistoryInMemory();
        NameOnlyIconProvider icons; // outlives the dialog and its model
        QFileDialog dialog(parent, request.title, request.startFolder);
        // A chooser of the desktop's own may keep a list of recent files
        // of its own; Qt's keeps nothing once its settings go nowhere.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setIconProvider(&icons);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setLabelText(QFileDialog::Accept, request.actionButton);
        dialog.setLabelText(QFileDialog::Reject, request.cancelButton);
        if (!request.prompt.isEmpty())
            dialog.setLabelText(QFileDialog::FileName, request.prompt);
        const QPointer<QWidget> under = parent ? parent : QApplication::activeWindow();
        const int result = dialog.exec();
        giveKeyboardBack(under);
        if (result != QDialog::Accepted)
            return {};
        chosen = dialog.selectedFiles();
    }
    // The dialog decodes names as Qt does: a name that is not UTF-8 comes
    // back with replacement marks, and is found again on the disk.
    for (QString &path : chosen)
        path = NativeName::recovered(path);
    return chosen;
}

void openWithDefaultApplication(const QString &path, std::function<void()> failed)
{
    if (answerer().openWithDefaultApplication) {
        if (!answerer().openWithDefaultApplication(path) && failed)
            failed();
        return;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener, watched: Qt's own call only says whether it
    // started, and an opener that finds no application says so on stderr.
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({path});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // It either fails to start or finishes: one of the two tells.
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        if (failed)
            failed();
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, failed](int code, QProcess::ExitStatus status) {
        if ((status != QProcess::NormalExit || code != 0) && failed)
            failed();
        opener->deleteLater();
    });
    opener->start();
#else
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)) && failed)
        failed();
#endif
}

int execSheet(QDialog *sheet)
{
    sheet->setWindowModality(sheet->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
#ifdef Q_OS_MACOS
    sheet->setWindowFlag(Qt::Sheet, true);
#endif
    if (answerer().execSheet) {
        // A copy: the answerer may replace the seams while it runs.
        const auto answer = answerer().execSheet;
        // What exec() does around its event loop: a fresh result, the sheet shown.
        sheet->setResult(0);
        sheet->show();
        answer(sheet);
        if (sheet->isVisible()) {
            qWarning("The sheet was still open when its answerer returned; it is rejected.");
            sheet->reject();
        }
        return sheet->result();
    }
    return sheet->exec();
}

void giveKeyboardBack(QWidget *under)
{
    // Another program that has the keyboard keeps it.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    QWidget *window = under ? under->window() : nullptr;
    while (window && !window->isVisible())
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // Asked of the window manager, which also raises it.
    if (window)
        window->activateWindow();
}

} // namespace Dialogs
