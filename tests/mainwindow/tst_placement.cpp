#include "fonts/FontSizeTable.h"
#include "mainwindow/WindowPlacement.h"

#include <QtTest>

// Rules of the frame that need no window: where the window goes on the
// screen, and the find field's height and the shrink for a font size.
class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void centreAndClamp_data();
    void centreAndClamp();
    void keepInside_data();
    void keepInside();
    void fontSizeTable_data();
    void fontSizeTable();
};

void TestPlacement::centreAndClamp_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("expected");

    // A screen with a 25-pixel menu bar: 1440 wide, 875 high below it.
    const QRect screen(0, 25, 1440, 875);
    // The fraction is dropped (237.5), and the available top is not added.
    QTest::newRow("design size") << screen << QSize(640, 400) << QMargins() << QRect(400, 237, 640, 400);
    // Centring gives -12, raised to twice the top (50); the height is cut to
    // 875, and the window then moves up to 25 so that its bottom stays on screen.
    QTest::newRow("stored size larger than the screen")
        << screen << QSize(1000, 900) << QMargins() << QRect(220, 25, 1000, 875);
    QTest::newRow("wider and taller than the screen")
        << screen << QSize(1600, 1000) << QMargins() << QRect(0, 25, 1440, 875);
    // A Dock at the left: centring within the width puts the window left of
    // the area; it is moved right onto it.
    QTest::newRow("dock at the left, window as wide as the area")
        << QRect(80, 0, 1360, 900) << QSize(1360, 400) << QMargins() << QRect(80, 250, 1360, 400);
    // Frame margins: the title bar and the borders stay on the area too.
    QTest::newRow("frame kept on screen")
        << screen << QSize(1000, 900) << QMargins(1, 28, 1, 1) << QRect(220, 53, 1000, 846);
}

void TestPlacement::centreAndClamp()
{
    QFETCH(QRect, available);
    QFETCH(QSize, window);
    QFETCH(QMargins, frame);
    QFETCH(QRect, expected);
    const QRect placed = WindowPlacement::centreAndClamp(window, available, frame);
    QCOMPARE(placed, expected);
    QVERIFY(available.contains(placed.marginsAdded(frame)));
}

void TestPlacement::keepInside_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("inside stays") << QRect(100, 100, 640, 400) << QRect(100, 100, 640, 400);
    QTest::newRow("past the right and bottom") << QRect(1000, 700, 640, 400) << QRect(800, 500, 640, 400);
    QTest::newRow("above and left of the area") << QRect(-50, 0, 640, 400) << QRect(0, 25, 640, 400);
    QTest::newRow("too large") << QRect(300, 300, 2000, 1200) << QRect(0, 25, 1440, 875);
}

void TestPlacement::keepInside()
{
    QFETCH(QRect, window);
    QFETCH(QRect, expected);
    QCOMPARE(WindowPlacement::keepInside(window, QRect(0, 25, 1440, 875)), expected);
}

void TestPlacement::fontSizeTable_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<int>("findFieldHeight");
    QTest::addColumn<int>("shrink");

    const struct
    {
        int size, height, shrink;
    } rows[] = {{0, 22, 0},   {12, 22, 0},  {13, 24, 2},  {16, 24, 2},  {17, 26, 4},  {18, 28, 6},
                {19, 28, 6},  {20, 30, 8},  {21, 30, 8},  {22, 32, 10}, {23, 34, 12}, {24, 34, 12},
                {25, 36, 14}, {26, 38, 16}, {27, 40, 18}, {30, 40, 18}, {31, 42, 20}, {32, 44, 22},
                {34, 44, 22}, {35, 46, 24}, {36, 48, 26}, {37, 50, 28}, {38, 52, 30}, {39, 54, 32},
                {40, 55, 33}, {57, 72, 50}, {58, 74, 51}, {72, 88, 65}};
    for (const auto &row : rows)
        QTest::addRow("size %d", row.size) << row.size << true << row.height << row.shrink;
    QTest::newRow("negative") << -1 << false << 0 << 0;
    QTest::newRow("above 72") << 73 << false << 0 << 0;
}

void TestPlacement::fontSizeTable()
{
    QFETCH(int, fontSize);
    QFETCH(bool, applies);
    QFETCH(int, findFieldHeight);
    QFETCH(int, shrink);
    const auto row = FontSizeTable::rowFor(fontSize);
    QCOMPARE(row.has_value(), applies);
    if (applies) {
        QCOMPARE(row->findFieldHeight, findFieldHeight);
        QCOMPARE(row->shrink, shrink);
    }
}

QObject *makePlacementTest()
{
    return new TestPlacement;
}

#include "tst_placement.moc"
