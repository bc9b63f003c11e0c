// The font controls on a card of 1,000,000 characters (lines of 60): a wrap
// switch (the setting stored, the card text copied into the other area, the
// layout run and the new area painted), the same switch on a card without
// edits (the areas already hold the same text: compared, not copied), one
// font-size step (Font Larger: the setting stored, the layout run, the area
// painted) and one font preview (Down in the open font list, the area
// painted). The reference is the time the same card takes to show (asked
// for, read, put into the shown area and painted); the program's figures and
// the reference alternate in each run. The card's showing also prints the
// longest time the window did not answer meanwhile; each control's figure
// is one event's.
//
// Run with QT_QPA_PLATFORM=offscreen (or under xvfb-run for the X11 figures).
// Arguments: [runs] [window width] [window height].
#include "BenchFigures.h"
#include "BenchWindow.h"

#include <algorithm>

#include "app/App.h"
#include "fonts/FontListModel.h"
#include "fonts/FontPane.h"
#include "mainwindow/winMain.h"
#include "platform/DataView.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstdio>

int main(int argc, char *argv[])
{
    BenchApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const int width = argc > 2 ? QByteArray(argv[2]).toInt() : 640;
    const int height = argc > 3 ? QByteArray(argv[3]).toInt() : 400;

    FirstRunStore store;
    if (!store.ok)
        return 1;
    App &app = store.app;
    store.removeAllCards();
    QByteArray cardText = linesOf(59, 1000000, "lorem ipsum dolor sit amet, consectetur adipiscing elit ");
    cardText.truncate(1000000);
    const qint64 resetCard = store.addCard(QStringLiteral("reset.txt"), "a short card");
    const qint64 card = store.addCard(QStringLiteral("million.txt"), cardText);

    winMain *window = showBenchWindow(QSize(width, height));
    waitForCardDisplay(window);
    window->resizeContent(width, height);
    window->fontPane()->Timer_SetFontSize_Action();
    window->activateWindow();
    settle();

    auto shownArea = [window] {
        return window->wrapText() == QStringLiteral("False") ? window->cardDataTextAreaWrapNoWrap
                                                               : window->cardDataTextAreaWrap;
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
        showCard(window, resetCard);
        double start = nowMs();
        app.cardState().setCurrentRowId(card);
        window->m_cardDisplaySelectedRowID();
        const double asked = nowMs() - start;
        application.longest = 0;
        application.armed = true;
        waitForCardDisplay(window, 0);
        application.armed = false;
        shownArea()->viewport()->repaint();
        figures.add(shown, nowMs() - start);
        figures.add(QStringLiteral("card shown: longest GUI event"), std::max(asked, application.longest));
        settle();

        // A switch on the card as shown: both areas hold its text.
        window->CanBtnWrapText->setFocus();
        start = nowMs();
        sendKey(window->CanBtnWrapText, Qt::Key_Return);
        layOutAndPaint();
        figures.add(switchClean, nowMs() - start);
        settle();

        // A switch with an unsaved edit: the text is copied.
        QPlainTextEdit *area = shownArea();
        area->moveCursor(QTextCursor::End);
        area->insertPlainText(QStringLiteral("x"));
        settle();
        start = nowMs();
        sendKey(window->CanBtnWrapText, Qt::Key_Return);
        layOutAndPaint();
        figures.add(switchEdited, nowMs() - start);
        app.cardState().setDirty(false);
        settle();

        // One step of the size, from 14 to 15.
        window->sliderFontSize->setValue(14);
        layOutAndPaint();
        settle();
        start = nowMs();
        window->_CardFontLargerEquals_Action();
        layOutAndPaint();
        figures.add(sizeStep, nowMs() - start);
        settle();

        // One preview in the open list.
        QLineEdit *field = window->TextFieldFontSelected;
        field->setFocus();
        window->ListboxFonts->setVisible(true);
        window->ListboxFonts->setListIndex(run % 2);
        settle();
        start = nowMs();
        sendKey(field, Qt::Key_Down);
        shownArea()->viewport()->repaint();
        figures.add(preview, nowMs() - start);
        sendKey(field, Qt::Key_Escape);
        settle();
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
