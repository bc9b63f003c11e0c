/*
 * Checks the pictures registered in the picture list, looked up by name with findPicture or walked
 * with allPictures. Each entry's accessor must give a non-null pixmap of the entry's declared size
 * with at least one visible pixel, and must return the same pointer on every call. Groups of
 * pictures for one control must differ after conversion to ARGB32. Names marking a highlight, a
 * disabled state or the save control decide whether a black edge, no dark ink, or a red mark tied
 * to "Alert2" is required.
 */
#include "PictureList.h"
#include "shared/Pictures.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include <vector>

namespace {

QImage imageOf(const QPixmap *pixmap)
{
    // Converting to ARGB32 gives one 32-bit QRgb per pixel, so hasVisiblePixel can read scanlines
    // as QRgb arrays, and both sides of an image comparison share one format.
    return pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
}

bool hasVisiblePixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        // The cast holds only for a 32-bit format, which callers get by passing the image through
        // imageOf first.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 0)
                return true;
        }
    }
    return false;
}

// Darkest grey value among the clearly visible pixels.
int darkestLightness(const QImage &image)
{
    // Starting at 255 means an image with no pixel above alpha 128 returns 255, which still passes
    // the disabled check of more than 150.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() > 128)
                darkest = qMin(darkest, qGray(c.rgb()));
        }
    }
    return darkest;
}

bool hasSignalRed(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // For example, (220, 40, 30) at alpha 255 counts as signal red, but (220, 100, 30)
            // does not, because its green is 80 or more.
            if (c.alpha() > 200 && c.red() > 190 && c.green() < 80 && c.blue() < 80)
                return true;
        }
    }
    return false;
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void everyPictureLoadsOnceAtItsSize_data();
    void everyPictureLoadsOnceAtItsSize();
    void looksOfOneControlDiffer_data();
    void looksOfOneControlDiffer();
    void lookFollowsNameEnding_data();
    void lookFollowsNameEnding();
};

void TestPictures::everyPictureLoadsOnceAtItsSize_data()
{
    QTest::addColumn<QByteArray>("name");
    // The name serves both as the row tag, which newRow takes as a C string, and as the fetched
    // data.
    for (const PictureEntry &entry : allPictures())
        QTest::newRow(entry.name) << QByteArray(entry.name);
}

void TestPictures::everyPictureLoadsOnceAtItsSize()
{
    QFETCH(QByteArray, name);
    const PictureEntry *entry = findPicture(name);
    QVERIFY(entry);

    const QPixmap *first = entry->accessor();
    QVERIFY2(first, "the drawing did not load");
    QVERIFY(!first->isNull());
    // deviceIndependentSize divides by the device pixel ratio, so a pixmap of 64x64 pixels at
    // ratio 2 compares as 32x32.
    QCOMPARE(first->deviceIndependentSize().toSize(), entry->size);
    QVERIFY2(hasVisiblePixel(imageOf(first)), "the picture is fully transparent");

    // Controls compare their current picture with an accessor's result by
    // identity, so every call must hand out the very same object.
    QCOMPARE(entry->accessor(), first);
    QCOMPARE(entry->accessor(), first);
}

void TestPictures::looksOfOneControlDiffer_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::newRow("new card") << QList<QByteArray>{"bmpNewCardBorderGrayL3", "bmpNewCardMouseEnter"};
    QTest::newRow("delete card") << QList<QByteArray>{"bmpTrashCanLargerGreyBorderG3",
                                                      "bmpTrashCanLargerBlackBorder",
                                                      "bmpTrashCanLargerGreyBorderG3_DISABLED"};
    QTest::newRow("save") << QList<QByteArray>{"bmpSaveToHardDiskBorderG3",
                                               "bmpSaveToHardDiskBorderBlack",
                                               "bmpSaveToHardDiskBorderG3Alert2",
                                               "bmpSaveToHardDiskBorderG3Alert2BlackBorder",
                                               "bmpSaveToHardDiskBorderG3_DISABLED"};
    QTest::newRow("export") << QList<QByteArray>{"bmpTavrelExportG3", "bmpTavrelExportBorderBlack",
                                                 "bmpTavrelExportBorderG3_DISABLED"};
    QTest::newRow("import") << QList<QByteArray>{"bmpTavrelImportPlain", "bmpTavrelImportBorderG3",
                                                 "bmpTavrelImportBorderBlack",
                                                 "bmpTavrelImportBorderG3_DISABLED"};
    QTest::newRow("wrap") << QList<QByteArray>{"bmpWrapText2", "bmpWrapText2BlackBorder",
                                               "bmpWrapTextFalse2", "bmpWrapTextFalseBlackBorder"};
    QTest::newRow("card info") << QList<QByteArray>{"bmpFileInfoBorderGrayL3", "bmpFileInfoBorderBlack"};
    QTest::newRow("font arrow") << QList<QByteArray>{"bmpDownArrowForComboBoxBorderG3",
                                                     "bmpDownArrowForComboBoxBorderBlack"};
    QTest::newRow("eye") << QList<QByteArray>{"bmpEyeClosed33x22_borderG3", "bmpEyeClosed33x22_borderBlack",
                                              "bmpEyeOpen33x22_boarderG3", "bmpEyeOpen33x22_boarderBlack"};
    // Buttons of the tool strip stand side by side and must not look alike.
    QTest::newRow("tool strip") << QList<QByteArray>{"bmpNewCardBorderGrayL3", "bmpSaveToHardDiskBorderG3",
                                                     "bmpTavrelImportBorderG3", "bmpTavrelExportG3",
                                                     "bmpWrapText2", "bmpFileInfoBorderGrayL3",
                                                     "bmpTrashCanLargerGreyBorderG3"};
}

void TestPictures::looksOfOneControlDiffer()
{
    QFETCH(QList<QByteArray>, names);
    // Each pair is compared once because j starts after i: three names give the pairs (0,1), (0,2)
    // and (1,2).
    for (qsizetype i = 0; i < names.size(); ++i) {
        const PictureEntry *a = findPicture(names[i]);
        QVERIFY2(a, names[i].constData());
        QVERIFY2(a->accessor(), names[i].constData());
        for (qsizetype j = i + 1; j < names.size(); ++j) {
            const PictureEntry *b = findPicture(names[j]);
            // A failed lookup and a null accessor report the same message, the missing name.
            QVERIFY2(b && b->accessor(), names[j].constData());
            QVERIFY2(imageOf(a->accessor()) != imageOf(b->accessor()),
                     qPrintable(QStringLiteral("%1 looks the same as %2")
                                    .arg(QLatin1String(names[i]), QLatin1String(names[j]))));
        }
    }
}

void TestPictures::lookFollowsNameEnding_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const PictureEntry &entry : allPictures()) {
        const QByteArray name(entry.name);
        // Every save picture is selected, even without a marker word, so that the red mark is
        // checked both where it must appear and where it must not.
        if (name.contains("Black") || name.contains("MouseEnter") || name.contains("DISABLED")
            || name.startsWith("bmpSaveToHardDisk"))
            QTest::newRow(entry.name) << name;
    }
}

// Highlighted pictures carry a black edge, disabled ones are drawn without any
// dark ink, and only the unsaved-changes save pictures show a red mark.
void TestPictures::lookFollowsNameEnding()
{
    QFETCH(QByteArray, name);
    const PictureEntry *entry = findPicture(name);
    QVERIFY(entry && entry->accessor());
    const QImage image = imageOf(entry->accessor());

    if (name.contains("Black") || name.contains("MouseEnter")) {
        // The midpoints of the four sides are tested; a 33x22 picture gives (0,11), (32,11),
        // (16,0) and (16,21). Each must have alpha above 200 and grey below 60.
        for (const QPoint edge : {QPoint(0, image.height() / 2), QPoint(image.width() - 1, image.height() / 2),
                                  QPoint(image.width() / 2, 0), QPoint(image.width() / 2, image.height() - 1)}) {
            const QColor c = QColor::fromRgba(image.pixel(edge));
            QVERIFY2(c.alpha() > 200 && qGray(c.rgb()) < 60, "the highlighted edge is not black");
        }
    }
    // Only names ending in the suffix are checked, although the data selects any name containing
    // it.
    if (name.endsWith("_DISABLED"))
        QVERIFY2(darkestLightness(image) > 150, "a disabled picture has dark ink");
    // Red is required exactly when the name has "Alert2", so bmpSaveToHardDiskBorderBlack must
    // have no red, while it is also tested for a black edge.
    if (name.startsWith("bmpSaveToHardDisk"))
        QCOMPARE(hasSignalRed(image), name.contains("Alert2"));
}

// The class has no header, so other code gets an instance through this function; the object is
// created with new and is not deleted here.
QObject *makePicturesTest()
{
    return new TestPictures;
}

#include "tst_pictures.moc"
