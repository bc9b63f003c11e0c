#include "platform/Dialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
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
};

QObject *makeDialogsTest()
{
    return new DialogsTest;
}

#include "tst_dialogs.moc"
