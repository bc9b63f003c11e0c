#include "FileProbes.h"
#include "platform/Dialogs.h"
#include "platform/MessageDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// A small sheet with a field, OK and Cancel, as the program's sheets have.
struct NameSheet : QDialog
{
    QLineEdit *field;
    QPushButton *ok;
    QPushButton *cancel;

    explicit NameSheet(QWidget *parent)
        : QDialog(parent)
        , field(new QLineEdit(this))
        , ok(new QPushButton(QStringLiteral("OK"), this))
        , cancel(new QPushButton(QStringLiteral("Cancel"), this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
};

// A line that tells a file not written, about `length` characters long.
QString failureLine(int number, int length)
{
    QString folder = QStringLiteral("/home/someone/Documents/Projects/%1/").arg(number);
    while (folder.size() < length - 60)
        folder += QStringLiteral("a folder that is gone/");
    return QStringLiteral("\"%1card %2.txt\" was not exported: its folder is gone").arg(folder).arg(number);
}

QStringList failureLines(int count, int length)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << failureLine(i, length);
    return lines;
}

// The lines as the export lists them: each cut to 200 characters, 20 at most.
QString listed(const QStringList &lines)
{
    QStringList shown;
    for (qsizetype i = 0; i < lines.size() && i < 20; ++i) {
        const QString &line = lines.at(i);
        shown << (line.size() > 200 ? line.left(100) + QChar(0x2026) + line.right(99) : line);
    }
    if (lines.size() > 20)
        shown << QStringLiteral("\u2026 and %1 more").arg(lines.size() - 20);
    return shown.join(QLatin1Char('\n'));
}

// Whether the line, or the line it was shortened from about an ellipsis, is one of the lines.
bool toldWhole(const QString &line, const QStringList &lines)
{
    const qsizetype at = line.indexOf(QChar(0x2026));
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &whole) {
        return whole == line
               || (at > 0 && whole.size() >= line.size() && whole.startsWith(line.left(at))
                   && whole.endsWith(line.mid(at + 1)));
    });
}

// Why a frame runs out of the room, or nothing.
QString outside(const QRect &frame, const QRect &available)
{
    if (available.contains(frame))
        return {};
    QString why;
    QDebug(&why) << frame << "is not within" << available;
    return why;
}

QString outside(const QWidget &box, const QRect &available)
{
    return outside(box.frameGeometry(), available);
}

// Looks at the box Dialogs::message is about to show, from its event loop,
// and then closes it, whatever the look found: a failed check never leaves
// a modal box open.
void lookAtTheBox(QObject *context, std::function<void(MessageDialog *)> look)
{
    QTimer::singleShot(0, context, [look] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        const auto closing = qScopeGuard([modal] {
            if (modal && modal->isVisible())
                modal->close();
        });
        if (auto *box = qobject_cast<MessageDialog *>(modal.data()))
            look(box);
    });
}

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Dialogs::clearAnswerer(); }

    // The desktop's opener is watched: one that is missing, or that ends with
    // a failure (it found no program for the file), is told; one that
    // succeeds is not.
    void theOpenerIsWatched_data()
    {
        QTest::addColumn<QString>("opener"); // the script's body; none: no opener at all
        QTest::addColumn<bool>("failed");
        QTest::newRow("opens") << "exit 0" << false;
        QTest::newRow("no program for the file") << "echo 'no method available' >&2; exit 3" << true;
        QTest::newRow("no opener") << QString() << true;
    }

    void theOpenerIsWatched()
    {
        QFETCH(QString, opener);
        QFETCH(bool, failed);
        QTemporaryDir bin;
        if (!opener.isNull()) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(("#!/bin/sh\n" + opener + "\n").toUtf8());
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        int told = 0;
        Dialogs::openWithDefaultApplication(bin.filePath(QStringLiteral("page.html")), [&] { ++told; });
        QTRY_VERIFY_WITH_TIMEOUT(QCoreApplication::instance()->findChildren<QProcess *>().isEmpty(), 20000);
        QCOMPARE(told, failed ? 1 : 0);
    }

    void sheetAnswererDrivesTheRealSheet_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("OK clicked") << "ok" << int(QDialog::Accepted);
        QTest::newRow("Cancel clicked") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("Esc") << "esc" << int(QDialog::Rejected);
        QTest::newRow("left open") << "nothing" << int(QDialog::Rejected);
    }

    void sheetAnswererDrivesTheRealSheet()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        QWidget window;
        window.show();
        NameSheet sheet(&window);
        QStringList seen;
        Dialogs::Answerer answerer;
        answerer.execSheet = [&](QDialog *shown) {
            QCOMPARE(shown, &sheet);
            QVERIFY(shown->isVisible());
            QCOMPARE(shown->windowModality(), Qt::WindowModal);
            seen << QStringLiteral("sheet");
            QTest::keyClicks(sheet.field, QStringLiteral("card name"));
            if (action == QLatin1String("ok"))
                QTest::mouseClick(sheet.ok, Qt::LeftButton);
            else if (action == QLatin1String("cancel"))
                QTest::mouseClick(sheet.cancel, Qt::LeftButton);
            else if (action == QLatin1String("esc"))
                QTest::keyClick(sheet.field, Qt::Key_Escape);
        };
        Dialogs::setAnswerer(answerer);
        if (action == QLatin1String("nothing"))
            QTest::ignoreMessage(QtWarningMsg, "The sheet was still open when its answerer returned; it is rejected.");
        QCOMPARE(Dialogs::execSheet(&sheet), result);
        QCOMPARE(seen, QStringList{QStringLiteral("sheet")});
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.field->text(), QStringLiteral("card name"));
    }

    // A message box bears the program's name as its title and is wide enough
    // for a title bar to show it, also when its text is one short word.
    void aMessageBoxShowsItsTitle()
    {
        QVERIFY(!QCoreApplication::applicationName().isEmpty());
        QString title;
        int width = 0;
        int needed = 0;
        lookAtTheBox(this, [&](MessageDialog *box) {
            title = box->windowTitle();
            width = box->width();
            needed = QFontMetrics(box->font()).horizontalAdvance(title) + Dialogs::TitleBarControls;
        });
        Dialogs::message(nullptr, QStringLiteral("Restart"));
        QCOMPARE(title, QCoreApplication::applicationName());
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // A message's details go under the real box's "Show Details...", and to
    // the seam that takes them; the seam that takes the text alone gets the
    // text.
    void aMessageKeepsItsDetails()
    {
        QString text;
        QString details;
        lookAtTheBox(this, [&](MessageDialog *box) {
            text = box->text();
            details = box->detailedText();
        });
        Dialogs::message(nullptr, QStringLiteral("Two files"), QStringLiteral("a.txt\nb.txt"));
        QCOMPARE(text, QStringLiteral("Two files"));
        QCOMPARE(details, QStringLiteral("a.txt\nb.txt"));

        QStringList told;
        Dialogs::Answerer answerer;
        answerer.message = [&](const QString &shown) { told << shown; };
        Dialogs::setAnswerer(answerer);
        Dialogs::message(nullptr, QStringLiteral("Two files"), QStringLiteral("a.txt\nb.txt"));
        answerer.messageWithDetails = [&](const QString &shown, const QString &more) { told << shown + '|' + more; };
        Dialogs::setAnswerer(answerer);
        Dialogs::message(nullptr, QStringLiteral("Two files"), QStringLiteral("a.txt\nb.txt"));
        Dialogs::message(nullptr, QStringLiteral("Done"));
        QCOMPARE(told, (QStringList{"Two files", "Two files|a.txt\nb.txt", "Done|"}));
    }

    // A box fits the room its screen leaves, with its details hidden and
    // shown, on screens small and large: each line of its text on one row,
    // every line of the text shown whole or in the details whole, and the
    // details given kept whole.
    void aMessageFitsItsScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");
        QTest::addColumn<bool>("shownAsGiven");   // on every screen
        QTest::addColumn<bool>("detailsAsGiven"); // where every line of the text shows
        const QString join = QStringLiteral("\n");
        QStringList shortLines;
        QStringList longLines;
        for (int i = 1; i <= 200; ++i)
            shortLines << QStringLiteral("card %1.txt was not imported: it is empty").arg(i);
        for (int i = 1; i <= 3; ++i)
            longLines << failureLine(i, 1200);
        const QString huge = failureLine(1, 5000);
        QTest::newRow("one word") << "Restart" << QString() << true << false;
        QTest::newRow("two lines with details") << "Two files" + join + "not written" << "a.txt\nb.txt" << true << true;
        QTest::newRow("60 short lines") << shortLines.mid(0, 60).join(join) << QString() << false << false;
        QTest::newRow("60 short lines with details")
            << shortLines.mid(0, 60).join(join) << shortLines.mid(0, 60).join(join) << false << true;
        QTest::newRow("3 lines of 1200 characters") << longLines.join(join) << QString() << false << false;
        QTest::newRow("25 lines of 230 characters") << failureLines(25, 230).join(join) << QString() << false << false;
        QTest::newRow("25 lines of 230 characters, listed")
            << listed(failureLines(25, 230)) << failureLines(25, 230).join(join) << false << true;
        QTest::newRow("26 failures, listed") << listed(failureLines(26, 230)) << failureLines(26, 230).join(join)
                                             << false << true;
        QTest::newRow("200 lines") << shortLines.join(join) << QString() << false << false;
        QTest::newRow("200 lines with details")
            << shortLines.join(join) << failureLines(200, 230).join(join) << false << false;
        QTest::newRow("a line of 5000 characters") << huge << QString() << false << false;
        QTest::newRow("a line of 5000 characters with details") << huge << huge + join + huge << false << false;
    }

    void aMessageFitsItsScreen()
    {
        QFETCH(QString, text);
        QFETCH(QString, details);
        QFETCH(bool, shownAsGiven);
        QFETCH(bool, detailsAsGiven);
        const QStringList given = text.split(QLatin1Char('\n'));
        // Each with a panel along its top.
        const QList<QRect> screens = {QRect(0, 27, 640, 453),   QRect(0, 27, 800, 573),  QRect(0, 27, 1024, 741),
                                      QRect(0, 27, 1366, 741),  QRect(0, 27, 1440, 873), QRect(0, 27, 1920, 1053),
                                      QRect(1920, 0, 1280, 1024)};
        for (const QRect &available : screens) {
            const QString where = QStringLiteral("on %1x%2").arg(available.width()).arg(available.height());
            MessageDialog box(nullptr, text, details, available);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&box);
            QVERIFY(face);
            QCOMPARE(face->role(), QAccessible::AlertMessage);
            QTRY_VERIFY2(outside(box, available).isEmpty(), qPrintable(where + ": " + outside(box, available)));
            if (!box.detailedText().isEmpty()) {
                QTest::mouseClick(box.ButtonDetails, Qt::LeftButton);
                QVERIFY(box.TextDetails->isVisible());
                QTRY_VERIFY2(outside(box, available).isEmpty(),
                             qPrintable(where + ", details shown: " + outside(box, available)));
                QVERIFY2(box.TextDetails->height() >= QFontMetrics(box.TextDetails->font()).lineSpacing(),
                         qPrintable(where));
            } else {
                QVERIFY(!box.ButtonDetails->isVisible());
            }

            const QStringList shown = box.text().split(QLatin1Char('\n'));
            const QStringList inDetails = box.detailedText().split(QLatin1Char('\n'));
            const QFontMetrics metrics(box.LabelText->font());
            for (const QString &line : shown)
                QVERIFY2(metrics.horizontalAdvance(line) <= box.LabelText->width(), qPrintable(where + ": " + line));
            QVERIFY2(box.LabelText->sizeHint().height() <= box.LabelText->height(), qPrintable(where));
            for (const QString &line : given)
                QVERIFY2(shown.contains(line) || toldWhole(line, inDetails), qPrintable(where + ": " + line));
            if (!details.isEmpty())
                QVERIFY2(box.detailedText().endsWith(details), qPrintable(where));
            if (shownAsGiven)
                QCOMPARE(box.text(), text);
            // The export's list: lines the export shortened, their wholes in the details.
            if (detailsAsGiven && shown.size() == given.size())
                QCOMPARE(box.detailedText(), details);
        }
    }

    // The box Dialogs::message shows fits the screen it is on, and its
    // "Show Details..." shows and hides the pane; Return presses OK.
    void theRealBoxFitsItsScreen()
    {
        const QString text = failureLines(200, 230).join(QLatin1Char('\n'));
        QRect available;
        QList<QRect> frames;
        QStringList states;
        QList<bool> paneShown;
        lookAtTheBox(this, [&](MessageDialog *box) {
            if (!QTest::qWaitForWindowExposed(box))
                return;
            available = box->screen()->availableGeometry();
            frames << box->frameGeometry();
            QTest::mouseClick(box->ButtonDetails, Qt::LeftButton);
            states << box->ButtonDetails->text();
            paneShown << box->TextDetails->isVisible();
            frames << box->frameGeometry();
            QTest::mouseClick(box->ButtonDetails, Qt::LeftButton);
            states << box->ButtonDetails->text();
            paneShown << box->TextDetails->isVisible();
            QTest::keyClick(box, Qt::Key_Return);
        });
        Dialogs::message(nullptr, text);
        QCOMPARE(states, (QStringList{"Hide Details...", "Show Details..."}));
        QCOMPARE(paneShown, (QList<bool>{true, false}));
        QCOMPARE(frames.size(), 2);
        for (const QRect &frame : frames)
            QVERIFY2(outside(frame, available).isEmpty(), qPrintable(outside(frame, available)));
    }

    // Assistive technology reads a message box as an alert, as it would the
    // stock one, and is told of it as it shows.
    void aMessageBoxIsAnAlert()
    {
        QList<std::pair<const QObject *, QAccessible::Event>> sent;
        MessageDialog::alertSeen = [&](QAccessibleEvent *event) { sent.append({event->object(), event->type()}); };
        const auto unwatch = qScopeGuard([] { MessageDialog::alertSeen = nullptr; });
        const QObject *shown = nullptr;
        QAccessible::Role role = QAccessible::NoRole;
        qsizetype sentWhileShown = -1;
        lookAtTheBox(this, [&](MessageDialog *box) {
            shown = box;
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box))
                role = face->role();
            sentWhileShown = sent.size();
        });
        Dialogs::message(nullptr, QStringLiteral("The card could not be saved."));
        QVERIFY(shown);
        QCOMPARE(role, QAccessible::AlertMessage);
        QCOMPARE(sentWhileShown, 1);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first, shown);
        QCOMPARE(sent.first().second, QAccessible::Alert);
    }

    // The real file chooser, answered by choosing two files in a folder:
    // they come back, and no file under the user's home or configuration
    // folder names the folder they came from (Qt's chooser would write its
    // history to QtProject.conf there).
    void theFileChooserKeepsNoHistory()
    {
        QTemporaryDir home;
        QTemporaryDir files;
        QVERIFY(home.isValid() && files.isValid());
        const QString folder = files.filePath(QStringLiteral("PrivateImportFolder"));
        QVERIFY(QDir().mkpath(folder));
        const QStringList chosen = {folder + QStringLiteral("/one.txt"), folder + QStringLiteral("/two.txt")};
        for (const QString &path : chosen) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString config = home.filePath(QStringLiteral(".config"));
        QVERIFY(QDir().mkpath(config));
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        // Where Qt keeps user settings by default, whatever it read earlier.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);

        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            chooser->setDirectory(folder);
            chooser->selectFile(QStringLiteral("\"one.txt\" \"two.txt\""));
            answered = true;
            static_cast<QDialog *>(chooser)->accept(); // its own accept(), which takes the typed names
        });
        Dialogs::OpenFilesRequest request;
        request.title = QStringLiteral("Import");
        request.actionButton = QStringLiteral("Import");
        request.cancelButton = QStringLiteral("Cancel");
        request.startFolder = files.path();
        QStringList got = Dialogs::openFiles(nullptr, request);
        QVERIFY(answered);
        std::sort(got.begin(), got.end());
        QCOMPARE(got, chosen);

        QDirIterator written(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (written.hasNext()) {
            QFile file(written.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("PrivateImportFolder"), qPrintable(file.fileName()));
        }
        QVERIFY(!QFile::exists(config + QStringLiteral("/QtProject.conf")));
        qputenv("HOME", oldHome);
        qunsetenv("XDG_CONFIG_HOME");
    }

    // The real file chooser lists a file without an extension, its icon and
    // type shown, and never opens it: closing a descriptor of it would end
    // the locks the process holds on it (the card store's, in its folder).
    // (After the test above: the chooser sends the settings files away once
    // in a process.)
    void theFileChooserOpensNoFileItLists()
    {
        QTemporaryDir files;
        QVERIFY(files.isValid());
        const QString path = files.filePath(QStringLiteral("tavrelV3a"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'));
        }
        const int held = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(held >= 0);
        const auto closing = qScopeGuard([held] { ::close(held); });
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 1;
        QCOMPARE(::fcntl(held, F_SETLK, &lock), 0);
        QVERIFY(lockSeenElsewhere(path, 0, 1));
        const OpenWatch watch(path);
        QVERIFY(watch.ok);

        QString shownType;
        QTimer::singleShot(0, this, [&] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            const auto rejecting = qScopeGuard([chooser] { chooser->reject(); });
            chooser->setViewMode(QFileDialog::Detail);
            auto *model = chooser->findChild<QFileSystemModel *>();
            QVERIFY(model);
            // The type comes from the chooser's folder reader, with the icon.
            QTRY_VERIFY_WITH_TIMEOUT(!model->type(model->index(path)).isEmpty(), 20000);
            shownType = model->type(model->index(path));
            const QModelIndex row = model->index(path);
            for (int column = 0; column < model->columnCount(row.parent()); ++column) {
                model->data(row.siblingAtColumn(column), Qt::DecorationRole);
                model->data(row.siblingAtColumn(column), Qt::DisplayRole);
            }
            chooser->grab();
        });
        Dialogs::OpenFilesRequest request;
        request.title = QStringLiteral("Import");
        request.actionButton = QStringLiteral("Import");
        request.cancelButton = QStringLiteral("Cancel");
        request.startFolder = files.path();
        QVERIFY(Dialogs::openFiles(nullptr, request).isEmpty());
        QVERIFY(!shownType.isEmpty());
        QVERIFY(!watch.opened());
        QVERIFY(lockSeenElsewhere(path, 0, 1));
    }
};

QObject *makeDialogsTest()
{
    return new DialogsTest;
}

#include "tst_dialogs.moc"
