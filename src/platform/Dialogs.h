#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// The one road to message boxes, file choosers and the system's opener, so
// that tests can answer them. Production code gets the real Qt dialogs.
namespace Dialogs {

struct OpenFilesRequest
{
    QString title;
    QString actionButton;
    QString cancelButton;
    QString prompt;
    QString startFolder;
};

// The width a window manager's title bar takes besides the title: its
// icon, buttons and margins.
inline constexpr int TitleBarControls = 180;

// A message box with one OK button, titled with the application's name and
// never too narrow to show it; returns when the user has closed it. Details,
// when given, are shown under the box's "Show Details..." button (a list too
// long for the text). The box fits the screen it is on, its details shown or
// not: a line too long wraps, and where the lines do not all fit, the first
// of the `shorter` forms of the text that fits shows; else the lines past the
// height are left out and counted, and the details hold them whole
// (MessageDialog).
void message(QWidget *parent, const QString &text, const QString &details = QString(),
             const QStringList &shorter = {});
// A multi-select file chooser; the chosen paths in order, none when cancelled.
QStringList openFiles(QWidget *parent, const OpenFilesRequest &request);
// Opens a file with the system's default application. When the system has
// no opener, or its opener ends with a failure (no application for the file),
// `failed` is called: at once, or later from the event loop.
void openWithDefaultApplication(const QString &path, std::function<void()> failed);
// Shows a sheet over its parent and waits until it closes; returns its result.
int execSheet(QDialog *sheet);
// Gives the keyboard back once a sheet or message box over `under` has
// closed: the nearest shown window of `under` and the windows beneath it is
// activated. The window manager may otherwise give the focus to
// no window at all, when a box and its sheet close one after the other.
// Nothing is taken from another program that has the keyboard.
void giveKeyboardBack(QWidget *under);

// Test seams: while set, these answer in place of the real dialogs.
struct Answerer
{
    std::function<void(const QString &text)> message;
    std::function<QStringList(const OpenFilesRequest &)> openFiles;
    std::function<bool(const QString &path)> openWithDefaultApplication;
    // Receives the real sheet, shown and window-modal, in place of its event
    // loop: it types, clicks and presses keys, then returns. execSheet()
    // returns the sheet's result; a sheet still open then is rejected.
    std::function<void(QDialog *sheet)> execSheet = {};
    // While set, answers every message box with its details (empty for a box
    // without); unset, `message` answers, given the text alone.
    std::function<void(const QString &text, const QString &details)> messageWithDetails = {};
};
void setAnswerer(const Answerer &answerer);
void clearAnswerer();

} // namespace Dialogs
