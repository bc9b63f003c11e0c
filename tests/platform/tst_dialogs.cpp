#include "FileProbes.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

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
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            width = box->width();
            needed = QFontMetrics(box->font()).horizontalAdvance(title) + Dialogs::TitleBarControls;
            box->accept();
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
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            details = box->detailedText();
            box->accept();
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
