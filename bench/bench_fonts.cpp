// The font controls on a card of 1,000,000 characters (lines of 60): a wrap
// switch (the setting stored, the card text copied into the other area, the
// layout run and the new area painted), the same switch on a card without
// edits (the areas already hold the same text: compared, not copied), one
// font-size step (Font Larger: the setting stored, the layout run, the area
// painted) and one font preview (Down in the open font list, the area
// painted). The reference is the time the same card takes to show (asked
// for, read, put into the shown area and painted); the program's figures and
// the reference alternate in each run.
//
// Run with QT_QPA_PLATFORM=offscreen (or under xvfb-run for the X11 figures).
// Arguments: [runs] [window width] [window height].
#include "BenchFigures.h"

#include "app/App.h"
#include "fonts/FontListModel.h"
#include "fonts/FontPane.h"
#include "mainwindow/winMain.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ModeTimer.h"
#include "platform/Paths.h"
#include "platform/PictureCanvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>

namespace {

QElapsedTimer g_fontsClock;

double fontsNowMs()
{
    return g_fontsClock.nsecsElapsed() / 1e6;
}

void fontsSettle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void pressKey(QWidget *control, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    QCoreApplication::sendEvent(control, &release);
}

QByteArray fontsLinesOf(qsizetype lineLength, qsizetype size)
{
    const QByteArray unit = "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
    QByteArray line;
    while (line.size() < lineLength)
        line += unit;
    line.truncate(lineLength);
    line += '\n';
    QByteArray text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    text.truncate(size);
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    g_fontsClock.start();
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const int width = argc > 2 ? QByteArray(argv[2]).toInt() : 640;
    const int height = argc > 3 ? QByteArray(argv[3]).toInt() : 400;

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
    App app;
    app.setQuitHandler([](int) {});
    Dialogs::setAnswerer({[](const QString &text) { std::printf("message: %s\n", qPrintable(text)); }, {}, {}});
    app.p_db_databaseFolder = Paths::dataFolder();
    app.p_db_databaseFile = Paths::databaseFile();
    app.p_db = std::make_unique<Database>();
    app.setPassword(app.m_encryptPW(QStringLiteral("Bench-Password1!")));
    if (!app.m_db_createStore() || !app.p_db->connect()) {
        std::printf("store not made\n");
        return 1;
    }
    Database &db = *app.p_db;
    db.execute(QStringLiteral("DELETE FROM cards;"));
    auto addCard = [&db](const QString &name, const QByteArray &text) {
        db.execute(QStringLiteral("INSERT INTO cards (p_fileName, p_size, p_path, p_creationDate, p_modificationDate, "
                                  "p_timeZone, p_secondsFromGMT, p_fileType, cardDataText) VALUES (?, ?, ?, "
                                  "'2024-01-02 03:04:05', '2024-01-02 03:04:05', 'UTC', '0', 'Text', ?);"),
                   {name, QString::number(text.size()), QStringLiteral("/bench/") + name, text});
        return db.lastInsertRowId();
    };
    const QByteArray cardText = fontsLinesOf(59, 1000000);
    const qint64 resetCard = addCard(QStringLiteral("reset.txt"), "a short card");
    const qint64 card = addCard(QStringLiteral("million.txt"), cardText);

    winMain *window = winMain::instance();
    window->resizeContent(width, height);
    window->show();
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window->Timer_winMainOpenSetWindowSize->setMode(ModeTimer::Mode::Off);
    while (window->Thread_CardDisplayRequestedID->isRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window->resizeContent(width, height);
    window->fontPane()->Timer_SetFontSize_Action();
    window->activateWindow();
    fontsSettle();

    auto shownArea = [window] {
        return window->p_WrapTextTF == QStringLiteral("False") ? window->cardDataTextAreaWrapNoWrap
                                                               : window->cardDataTextAreaWrap;
    };
    auto showCard = [&](qint64 id) {
        app.p_cardRowID = id;
        window->m_cardDisplaySelectedRowID();
        while (window->Thread_CardDisplayRequestedID->isRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        fontsSettle();
    };
    // The layout that a change asked for, run now in place of 150 ms later,
    // and the area shown painted.
    auto layOutAndPaint = [&] {
        window->Timer_SetFontSize->setMode(ModeTimer::Mode::Off);
        window->fontPane()->Timer_SetFontSize_Action();
        shownArea()->viewport()->repaint();
    };

    // The window's own fonts in the list.
    FontListModel *fonts = window->fontsModel();
    if (fonts->rowCount() < 2) {
        fonts->deleteAllRows();
        for (const QString &name : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("DejaVu Serif")})
            fonts->addRow(name);
    }

    std::printf("Font controls on a card of 1,000,000 characters in lines of 60, %d runs, window %d x %d, "
                "platform %s.\n",
                runs, width, height, qPrintable(QGuiApplication::platformName()));
    Figures figures;
    const QString shown = QStringLiteral("card shown (reference)");
    const QString switchEdited = QStringLiteral("wrap switch, unsaved edit (copied)");
    const QString switchClean = QStringLiteral("wrap switch, no edit (compared)");
    const QString sizeStep = QStringLiteral("font-size step (Font Larger)");
    const QString preview = QStringLiteral("font preview (Down in the list)");
    for (int run = 0; run < runs; ++run) {
        // The reference: the card shown.
        showCard(resetCard);
        double start = fontsNowMs();
        app.p_cardRowID = card;
        window->m_cardDisplaySelectedRowID();
        while (window->Thread_CardDisplayRequestedID->isRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 0);
        shownArea()->viewport()->repaint();
        figures.add(shown, fontsNowMs() - start);
        fontsSettle();

        // A switch on the card as shown: both areas hold its text.
        window->CanBtnWrapText->setFocus();
        start = fontsNowMs();
        pressKey(window->CanBtnWrapText, Qt::Key_Return);
        layOutAndPaint();
        figures.add(switchClean, fontsNowMs() - start);
        fontsSettle();

        // A switch with an unsaved edit: the text is copied.
        QPlainTextEdit *area = shownArea();
        area->moveCursor(QTextCursor::End);
        area->insertPlainText(QStringLiteral("x"));
        fontsSettle();
        start = fontsNowMs();
        pressKey(window->CanBtnWrapText, Qt::Key_Return);
        layOutAndPaint();
        figures.add(switchEdited, fontsNowMs() - start);
        app.p_cardDirtyTF = false;
        fontsSettle();

        // One step of the size, from 14 to 15.
        window->sliderFontSize->setValue(14);
        layOutAndPaint();
        fontsSettle();
        start = fontsNowMs();
        window->_CardFontLargerEquals_Action();
        layOutAndPaint();
        figures.add(sizeStep, fontsNowMs() - start);
        fontsSettle();

        // One preview in the open list.
        QLineEdit *field = window->TextFieldFontSelected;
        field->setFocus();
        window->ListboxFonts->setVisible(true);
        window->ListboxFonts->setListIndex(run % 2);
        fontsSettle();
        start = fontsNowMs();
        pressKey(field, Qt::Key_Down);
        shownArea()->viewport()->repaint();
        figures.add(preview, fontsNowMs() - start);
        pressKey(field, Qt::Key_Escape);
        fontsSettle();
    }
    std::printf("\n");
    figures.print();
    std::printf("\n");
    figures.printRatio(switchEdited, switchEdited, shown, "below 1");
    figures.printRatio(switchClean, switchClean, shown, "below 1");
    figures.printRatio(sizeStep, sizeStep, shown, "below 1");
    figures.printRatio(preview, preview, shown, "below 1");
    delete window;
    return 0;
}
