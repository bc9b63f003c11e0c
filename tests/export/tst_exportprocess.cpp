#include <QObject>
#include <QtTest>

class ExportProcessTest : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QObject *makeExportProcessTest()
{
    return new ExportProcessTest;
}

int runExportChild(int, char *[])
{
    return 1;
}

#include "tst_exportprocess.moc"
