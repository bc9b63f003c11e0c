#include "platform/Dialogs.h"

#include "platform/NativeName.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>
#include <QtGlobal>

namespace {

Dialogs::Answerer &answerer()
{
    static Dialogs::Answerer instance;
    return instance;
}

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

void message(QWidget *parent, const QString &text)
{
    if (answerer().message) {
        answerer().message(text);
        return;
    }
    QMessageBox box(parent);
    box.setTextFormat(Qt::PlainText); // messages quote names, which are not markup
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QStringList openFiles(QWidget *parent, const OpenFilesRequest &request)
{
    QStringList chosen;
    if (answerer().openFiles) {
        chosen = answerer().openFiles(request);
    } else {
        QFileDialog dialog(parent, request.title, request.startFolder);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setLabelText(QFileDialog::Accept, request.actionButton);
        dialog.setLabelText(QFileDialog::Reject, request.cancelButton);
        if (!request.prompt.isEmpty())
            dialog.setLabelText(QFileDialog::FileName, request.prompt);
        if (dialog.exec() != QDialog::Accepted)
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

} // namespace Dialogs
