#include "platform/Dialogs.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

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
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QStringList openFiles(QWidget *parent, const OpenFilesRequest &request)
{
    if (answerer().openFiles)
        return answerer().openFiles(request);
    QFileDialog dialog(parent, request.title, request.startFolder);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, request.actionButton);
    dialog.setLabelText(QFileDialog::Reject, request.cancelButton);
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, request.prompt);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

bool openWithDefaultApplication(const QString &path)
{
    if (answerer().openWithDefaultApplication)
        return answerer().openWithDefaultApplication(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

int execSheet(QDialog *sheet)
{
    sheet->setWindowModality(sheet->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
#ifdef Q_OS_MACOS
    sheet->setWindowFlag(Qt::Sheet, true);
#endif
    return sheet->exec();
}

} // namespace Dialogs
