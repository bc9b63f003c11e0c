// Draws pictures of the program's windows, sheets, menus and named pictures
// into a folder, for a person to look at: scripts/pictures.sh builds and runs
// it. It asserts nothing and is no part of the test suite; the tests check
// what the pictures show.
#include "CardWindowFixture.h"
#include "PictureList.h"
#include "SearchWait.h"
#include "StoreFixture.h"

#include "mainwindow/winAbout_MACOS_sheet.h"
#include "mainwindow/winMain.h"
#include "password/winPasswordChange_MACOS_sheet.h"
#include "platform/Keys.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "shared/ResultListModel.h"
#include "upkeep/CardDeletionStore.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>
#include <vector>

namespace {

// The absolute folder that every picture is written into. main sets it once, before anything is
// drawn.
QString g_folder;
// Counts the pictures that could not be written and the waits that ran out. main returns 1 when it
// is not zero, but a failure never stops the later pictures from being drawn.
int g_failures = 0;

// Grabs the widget's rendering as it stands now and writes it as name.png in g_folder, printing
// the path on success. A null widget or a failed write is reported on stderr and counted; it is
// not fatal.
void save(QWidget *widget, const QString &name)
{
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    if (widget && widget->grab().save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "could not draw %s\n", qPrintable(path));
        ++g_failures;
    }
}

// A wait that ran out: the picture after it may not show what it should.
void waited(bool happened, const char *what)
{
    if (!happened) {
        std::fprintf(stderr, "waited in vain for %s\n", what);
        ++g_failures;
    }
}

// Writes a value into the store's parameters table by name. It is an UPDATE only, so a name that
// has no row changes nothing.
void setSetting(StoreFixture &store, const QString &name, const QString &value)
{
    store.db().execute(QStringLiteral("UPDATE parameters SET value = ? WHERE name = ?;"), {value, name});
}

// Every picture at twice its size (pixel for pixel) beside its real size, its
// name underneath, in rows on a light sheet.
QImage contactSheet()
{
    // Cells wrap to a new row once the next one would pass 1500 px, with a 16 px margin around and
    // between them.
    const int margin = 16;
    const int maxRowWidth = 1500;
    QFont labelFont;
    labelFont.setPixelSize(11);
    const QFontMetrics metrics(labelFont);

    struct Cell
    {
        const PictureEntry *entry;
        QRect rect;
    };
    std::vector<Cell> cells;
    int x = margin, y = margin, rowHeight = 0, sheetWidth = 0;
    for (const PictureEntry &entry : allPictures()) {
        // A cell's picture area holds the doubled copy and, beside it, the copy at real size. A 16
        // x 16 entry gives 16*3+8 = 56 wide and 32 high.
        const QSize shown(entry.size.width() * 3 + 8, entry.size.height() * 2);
        // The cell is as wide as the wider of its pictures and its label, so a long name is not
        // cut.
        const int width = qMax(shown.width(), metrics.horizontalAdvance(QLatin1String(entry.name)));
        const int height = shown.height() + 6 + metrics.height();
        // x > margin keeps at least one cell on every row, so a cell wider than maxRowWidth is
        // placed alone at the start of a row.
        if (x > margin && x + width > maxRowWidth) {
            x = margin;
            y += rowHeight + margin;
            rowHeight = 0;
        }
        cells.push_back({&entry, QRect(x, y, width, height)});
        x += width + margin;
        rowHeight = qMax(rowHeight, height);
        // The sheet is as wide as the farthest right edge reached, which already includes the
        // margin after that row's last cell.
        sheetWidth = qMax(sheetWidth, x);
    }

    // The image is made only after the layout pass, once the bottom of the last row (y +
    // rowHeight) is known.
    QImage sheet(sheetWidth, y + rowHeight + margin, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF2, 0xF2, 0xEE));
    QPainter painter(&sheet);
    painter.setFont(labelFont);
    painter.setPen(Qt::black);
    for (const Cell &cell : cells) {
        const QSize size = cell.entry->size;
        // The accessor may give no pixmap. That cell then shows only its name over empty space.
        const QPixmap *pixmap = cell.entry->accessor();
        const QRect big(cell.rect.topLeft(), size * 2);
        if (pixmap) {
            painter.drawPixmap(big, *pixmap);
            // The real-size copy starts 9 px after big.right(); QRect::right is left + width - 1,
            // so the gap is 8 px.
            painter.drawPixmap(QRect(big.right() + 9, big.top(), size.width(), size.height()), *pixmap);
        }
        // The label's baseline sits 6 px under the doubled picture, offset by the font's ascent so
        // that the text hangs below it.
        painter.drawText(cell.rect.left(), big.bottom() + 6 + metrics.ascent(), QLatin1String(cell.entry->name));
    }
    return sheet;
}

// Reports and counts the same way as save, but for a drawn QImage rather than a widget grab.
void drawContactSheet()
{
    const QString path = QDir(g_folder).filePath(QStringLiteral("pictures.png"));
    if (contactSheet().save(path, "PNG")) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "could not draw %s\n", qPrintable(path));
        ++g_failures;
    }
}

// The main window at its design size and wider, then with the list pane
// open, the file-information panel shown and the banner over them.
void drawMainWindow(StoreFixture &store)
{
    // Gives null when no window could be opened; the function then draws nothing.
    winMain *window = openFreshMainWindow(store);
    if (!window)
        return;
    // Text is put in the card area so that the picture shows its font and line layout.
    window->cardDataTextAreaWrap->setPlainText(QStringLiteral("The card text area, laid out for the font size."));
    save(window, QStringLiteral("main_640"));
    window->resizeContent(900, 600);
    // The picture waits until the central widget reports exactly 900 x 600. A timeout is counted,
    // but the picture is still saved.
    waited(QTest::qWaitFor([window] { return window->centralWidget()->size() == QSize(900, 600); }), "900 x 600");
    save(window, QStringLiteral("main_900"));

    window->WindowSplitterWest->setPosition(300);
    window->cardDataGroupBoxFileInfo->setVisible(true);
    // \r\n separates the banner's lines; the second line is long enough to wrap inside the banner.
    window->setBannerMessage(QStringLiteral("Importing 3 of 12\r\nA file name long enough to need a second line "
                                            "inside the banner.txt"));
    window->CanvasBanner->setVisible(true);
    save(window, QStringLiteral("main_900_open"));

    // A banner too tall for its room shows its first and last lines.
    window->resizeContent(640, 419);
    // At 419 px high the banner has too little room, which is the case the comment above
    // describes.
    waited(QTest::qWaitFor([window] { return window->centralWidget()->size() == QSize(640, 419); }), "640 x 419");
    window->WindowSplitterWest->setPosition(350);
    window->setBannerMessage(QStringLiteral("Saved as UTF-8: a character typed is not in the card's Latin-1 "
                                            "encoding.\r\n\r\nClick me to close."));
    window->CanvasBanner->update();
    save(window, QStringLiteral("banner_640x419"));

    // The single-card deletion's summary beside the open list: smaller, then
    // the card's slot, name and path kept.
    window->resizeContent(640, 400);
    waited(QTest::qWaitFor([window] { return window->centralWidget()->size() == QSize(640, 400); }), "640 x 400");
    window->WindowSplitterWest->setPosition(350);
    // The summary comes from the fixture and is shown in CardDeletionStore's SummaryKeeps form.
    window->setBannerMessage(longCardSummary(), CardDeletionStore::SummaryKeeps);
    window->CanvasBanner->update();
    save(window, QStringLiteral("banner_deletion_640x400"));
    window->CanvasBanner->setVisible(false);
    closeMainWindow();
}

// Each menu of the menu bar, open.
void drawMenus(StoreFixture &store)
{
    winMain *window = openFreshMainWindow(store);
    if (!window)
        return;
    // The window is made active and focus is put in the find field before any menu opens, so every
    // menu picture is taken over an active window with a focused field.
    window->activateWindow();
    waited(QTest::qWaitForWindowActive(window), "the active window");
    window->cardTextFieldFind->setFocus();
    for (QMenu *menu : {window->FileMenu(), window->EditMenu(), window->CardsMenu(), window->Help()}) {
        // Setting the bar's active action opens that menu as a click on its title would. The wait
        // lasts until the popup is visible.
        window->menuBar()->setActiveAction(menu->menuAction());
        waited(QTest::qWaitFor([menu] { return menu->isVisible(); }), "the menu");
        // Two pictures per menu: the popup alone, and the whole window with that menu's title
        // active. Both names come from the menu's objectName.
        save(menu, QStringLiteral("menu_%1").arg(menu->objectName()));
        save(window, QStringLiteral("menubar_%1").arg(menu->objectName()));
        // Each menu is hidden before the next one opens, so only one is ever shown.
        menu->hide();
    }
    closeMainWindow();
}

// The About sheet and the Change Password sheet over the window.
void drawSheets(StoreFixture &store)
{
    winMain *window = openFreshMainWindow(store);
    if (!window)
        return;
    window->HelpAbout()->trigger();
    // The About sheet is looked up among the window's children and saved only once it is exposed.
    if (auto *about = window->findChild<winAbout_MACOS_sheet *>(); about && QTest::qWaitForWindowExposed(about)) {
        save(about, QStringLiteral("about"));
        about->close();
    }
    // The change-password sheet is fetched for this window and shown as a sheet. It is closed
    // whether or not its picture was taken.
    winPasswordChange_MACOS_sheet *change = winPasswordChange_MACOS_sheet::instance(window);
    change->showAsSheet();
    if (QTest::qWaitForWindowExposed(change))
        save(change, QStringLiteral("password_change"));
    change->close();
    closeMainWindow();
}

// The window as it opens over 300 cards, after a search that lists some and
// after one that finds nothing.
void drawOpening(StoreFixture &store)
{
    // The store is emptied and its display settings are written before the window opens, so the
    // window starts with these settings and these 300 cards.
    store.removeAllCards();
    setSetting(store, QStringLiteral("wrapTextTF"), QStringLiteral("True"));
    setSetting(store, QStringLiteral("cardFont"), QStringLiteral("Monaco"));
    setSetting(store, QStringLiteral("cardFontSize"), QStringLiteral("14"));
    setSetting(store, QStringLiteral("winWidth"), QStringLiteral("1000"));
    setSetting(store, QStringLiteral("winHeight"), QStringLiteral("650"));
    setSetting(store, QStringLiteral("columnWidths"), QStringLiteral("0,75,250,100%"));
    const QStringList words = {"river", "stone", "garden", "letter", "winter", "copper", "meadow", "signal"};
    // All 300 inserts run in one transaction.
    store.db().begin();
    for (int i = 0; i < 300; ++i) {
        // Names cycle through the eight words: card 5 is "copper notes 5.txt", and card 13 is
        // "copper notes 13.txt".
        const QString name = QStringLiteral("%1 notes %2.txt").arg(words.at(i % words.size())).arg(i);
        QByteArray text;
        for (int line = 0; line < 40; ++line)
            text += QStringLiteral("Line %1 of %2: %3 %4 %5\n")
                        .arg(line + 1)
                        .arg(name, words.at(line % 8), words.at((line + i) % 8), words.at((i * 3) % 8))
                        .toUtf8();
        store.addCard(name, QStringLiteral("/home/me/Notes/") + name, text);
    }
    store.db().commit();

    winMain *window = openFreshMainWindow(store);
    if (!window)
        return;
    save(window, QStringLiteral("open_closed"));
    window->cardTextFieldFind->setText(QStringLiteral("copper"));
    window->mFindWords();
    // The picture waits for the search to finish and then for a card to be shown, so it shows both
    // the list and a card.
    waited(waitForSearch(*window), "the search");
    waited(waitForCardShown(window), "the card");
    save(window, QStringLiteral("open_search"));
    // No card name or text contains "zzzz", so this search finds nothing.
    window->cardTextFieldFind->setText(QStringLiteral("zzzz"));
    window->mFindWords();
    waited(waitForSearch(*window), "the search");
    save(window, QStringLiteral("open_nothing"));
    closeMainWindow();
}

} // namespace

int main(int argc, char *argv[])
{
    // The QApplication must exist before keys are installed and before any widget or pixmap is
    // made.
    QApplication app(argc, argv);
    Keyboard::install();
    // Exactly one argument is required, a folder, which mkpath creates with any missing parents.
    // Anything else prints the usage and exits with 2.
    if (argc != 2 || !QDir().mkpath(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    // The folder is made absolute, so every printed path is absolute.
    g_folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // The contact sheet needs no store, so it is drawn before the store is made.
    drawContactSheet();
    {
        // The store lives only while the window pictures are drawn; each draw function opens and
        // closes its own window over it. drawOpening comes last because it empties the cards and
        // changes settings that the earlier pictures would otherwise see.
        StoreFixture store;
        if (!store.ok) {
            std::fprintf(stderr, "the store could not be made\n");
            return 1;
        }
        drawMainWindow(store);
        drawMenus(store);
        drawSheets(store);
        drawOpening(store);
    }
    // Exits with 1 if any picture or wait failed, and 0 otherwise.
    return g_failures == 0 ? 0 : 1;
}
