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

#include <sys/inotify.h>
#include <unistd.h>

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

    // The real chooser lists a folder that holds a file whose name tells no
    // type (as the card store's does) and shows its icon and type without
    // opening it: closing a descriptor of the store would end the program's
    // locks on it.
    void theFileChooserOpensNoFileItLists()
    {
        QTemporaryDir files;
        QVERIFY(files.isValid());
        const QString store = files.filePath(QStringLiteral("tavrelV3a"));
        {
            QFile file(store);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, '\x9c'));
        }
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(store).constData(), IN_OPEN) >= 0);

        QString shownType;
        QTimer::singleShot(0, this, [&] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            chooser->setViewMode(QFileDialog::Detail);
            auto *model = chooser->findChild<QFileSystemModel *>();
            if (model) {
                // The type comes from the chooser's folder reader, with the icon.
                if (!QTest::qWaitFor([&] { return !model->type(model->index(store)).isEmpty(); }, 20000))
                    qWarning("the chooser did not list the file");
                shownType = model->type(model->index(store));
                chooser->iconProvider()->icon(QFileInfo(store));
                chooser->iconProvider()->type(QFileInfo(store));
            }
            chooser->reject();
        });
        Dialogs::OpenFilesRequest request;
        request.title = QStringLiteral("Import");
        request.startFolder = files.path();
        QVERIFY(Dialogs::openFiles(nullptr, request).isEmpty());
        QVERIFY(!shownType.isEmpty());

        char events[4096];
        QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1));
    }
};

QObject *makeDialogsTest()
{
    return new DialogsTest;
}

#include "tst_dialogs.moc"
