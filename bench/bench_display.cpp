// The card display: for cards of several shapes, the time from asking for a
// card to its text painted in the shown card area, the time until the display
// thread is idle (the hidden twin area filled too), the longest time the
// window did not answer meanwhile, and the time of a key typed at the end and
// in the middle of the text and of a Page Down (each with the area repainted).
// The reference is Qt's own text area, configured and sized like the shown
// card area, given the card's text as it is (setPlainText, then a repaint);
// program and reference runs alternate, the slow references fewer times.
// Shapes whose reference does not finish in reasonable time are not run
// with it (said in the output).
//
// Run with QT_QPA_PLATFORM=offscreen (or under xvfb-run for the X11 figures).
// Arguments: [runs] [window width] [window height].
#include "BenchWindow.h"

#include "cardview/CardText.h"
#include "fonts/FontPane.h"
#include "mainwindow/winMain.h"
#include "platform/ModeTimer.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct ShapeFigures
{
    std::vector<double> shown, idle, stall, keyEnd, keyMiddle, pageDown;
};

double minOf(const std::vector<double> &v)
{
    return v.empty() ? -1 : *std::min_element(v.begin(), v.end());
}

double medianOf(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString figure(const std::vector<double> &v)
{
    if (v.empty())
        return QStringLiteral("%1").arg(QStringLiteral("-"), 15);
    return QStringLiteral("%1 / %2").arg(minOf(v), 6, 'f', 1).arg(medianOf(v), 6, 'f', 1);
}

// A key pressed and released on the area, then what it asked for done: its
// posted events, the repaint of the part of the area the key changed among
// them.
double timeKey(QPlainTextEdit *area, int key, const QString &text)
{
    settle();
    area->viewport()->repaint();
    const double start = nowMs();
    sendKey(area, key, text);
    QCoreApplication::sendPostedEvents();
    return nowMs() - start;
}

void timeKeys(QPlainTextEdit *area, ShapeFigures &f)
{
    const int characters = area->document()->characterCount() - 1;
    placeCursor(area, characters);
    settle();
    f.keyEnd.push_back(timeKey(area, Qt::Key_X, QStringLiteral("x")));
    placeCursor(area, characters / 2);
    settle();
    f.keyMiddle.push_back(timeKey(area, Qt::Key_X, QStringLiteral("x")));
    placeCursor(area, 0);
    settle();
    f.pageDown.push_back(timeKey(area, Qt::Key_PageDown, QString()));
}

struct Shape
{
    const char *name;
    QByteArray text;
    int referenceRuns; // none where Qt's own area takes too long
};

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const int width = argc > 2 ? QByteArray(argv[2]).toInt() : 640;
    const int height = argc > 3 ? QByteArray(argv[3]).toInt() : 400;

    FirstRunStore store;
    if (!store.ok)
        return 1;
    App &app = store.app;
    store.removeAllCards();

    const QByteArray prose = "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
    const QByteArray unbroken = "QWxhZGRpbjpvcGVuIHNlc2FtZQabcdefghijklmnopqrstuvwxyz0123456789";
    const qsizetype limit = CardText::EditableLineLength;
    std::vector<Shape> shapes = {
        {"1,000,000 chars in lines of 60", linesOf(59, 1000000, prose), runs},
        {"1,000,000 chars in lines at the limit, blanks", linesOf(limit, 1000000, prose), runs},
        {"1,000,000 chars in lines at the limit, no blank", linesOf(limit, 1000000, unbroken), runs},
        {"one line at the limit, no blank", repeatTo(unbroken, limit), runs},
        {"one line of 1,000,000 chars, blanks", repeatTo(prose, 1000000), 2},
        {"one line of 100,000 chars, no blank", repeatTo(unbroken, 100000), 2},
        {"one line of 300,000 chars, no blank", repeatTo(unbroken, 300000), 1},
        {"one line of 1,000,000 chars, no blank", repeatTo(unbroken, 1000000), 0},
        {"one line of 5 MB, no blank", repeatTo(unbroken, 5000000), 0},
    };
    const qint64 resetCard = store.addCard(QStringLiteral("reset.txt"), "a short card");
    std::vector<qint64> ids;
    for (const Shape &shape : shapes)
        ids.push_back(store.addCard(QString::fromLatin1(shape.name), shape.text));

    winMain *window = showBenchWindow(QSize(width, height));
    window->Timer_SetFontSize->setMode(ModeTimer::Mode::Off);
    waitForCardDisplay(window);
    window->resizeContent(width, height);

    std::printf("Card display, %d runs, window %d x %d, platform %s; min / median in ms.\n", runs, width, height,
                qPrintable(QGuiApplication::platformName()));
    std::printf("A card with a line over %lld characters is shown read-only in rows of at most %lld.\n",
                qlonglong(CardText::EditableLineLength), qlonglong(CardText::DisplayRowLength));

    for (const char *wrap : {"True", "False"}) {
        window->setWrapText(QString::fromLatin1(wrap));
        window->fontPane()->Timer_SetFontSize_Action();
        QPlainTextEdit *visible = window->wrapText() == QStringLiteral("True") ? window->cardDataTextAreaWrap
                                                                                 : window->cardDataTextAreaWrapNoWrap;
        settle();
        // Qt's own area, like the shown card area.
        QPlainTextEdit reference;
        reference.setFont(visible->font());
        reference.setLineWrapMode(visible->lineWrapMode());
        reference.setWordWrapMode(visible->wordWrapMode());
        reference.setHorizontalScrollBarPolicy(visible->horizontalScrollBarPolicy());
        reference.resize(visible->size());
        reference.show();
        while (!reference.windowHandle() || !reference.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        PaintProbe probe(visible);

        std::printf("\n%s area (%d x %d):\n", wrap == QByteArrayView("True") ? "Wrapping" : "Not wrapping",
                    visible->width(), visible->height());
        std::printf("%-48s %-9s %15s %15s %15s %15s %15s %15s\n", "card", "by", "shown", "idle", "longest stall",
                    "key at end", "key in middle", "Page Down");
        for (size_t s = 0; s < shapes.size(); ++s) {
            const Shape &shape = shapes[s];
            const QString text = CardText::forDisplay(shape.text);
            const bool rows = CardText::needsRows(text);
            const qsizetype shownLength = rows ? CardText::cutIntoRows(text).size() : text.size();
            ShapeFigures program, qt;
            for (int run = 0; run < runs; ++run) {
                if (run < shape.referenceRuns) {
                    reference.setPlainText(QStringLiteral("x"));
                    settle();
                    application.longest = 0;
                    application.armed = true;
                    const double start = nowMs();
                    reference.setPlainText(text);
                    reference.viewport()->repaint();
                    qt.shown.push_back(nowMs() - start);
                    settle();
                    application.armed = false;
                    // Its text is set and painted in one go: that is one stall.
                    qt.stall.push_back(std::max(application.longest, qt.shown.back()));
                    timeKeys(&reference, qt);
                }

                showCard(window, resetCard);
                visible->setFocus();
                probe.arm(shownLength);
                application.longest = 0;
                application.armed = true;
                const double start = nowMs();
                app.cardState().setCurrentRowId(ids[s]);
                window->m_cardDisplaySelectedRowID();
                while (window->Thread_CardDisplayRequestedID->isRunning() || probe.paintedAt < 0)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                program.idle.push_back(nowMs() - start);
                program.shown.push_back(probe.paintedAt - start);
                settle();
                application.armed = false;
                program.stall.push_back(application.longest);
                timeKeys(visible, program);
            }
            const QString name = QString::fromLatin1(shape.name) + (rows ? QStringLiteral(" [rows]") : QString());
            auto line = [&](const char *by, const ShapeFigures &f) {
                std::printf("%-48s %-9s %s %s %s %s %s %s\n", qPrintable(name), by, qPrintable(figure(f.shown)),
                            qPrintable(figure(f.idle)), qPrintable(figure(f.stall)), qPrintable(figure(f.keyEnd)),
                            qPrintable(figure(f.keyMiddle)), qPrintable(figure(f.pageDown)));
            };
            line("program", program);
            if (shape.referenceRuns > 0)
                line("Qt area", qt);
            else
                std::printf("%-48s %-9s not run: its wrapping grows with the square of an unbroken line "
                            "(300,000 characters: seconds per key)\n",
                            qPrintable(name), "Qt area");
            std::fflush(stdout);
        }
    }
    delete window;
    return 0;
}
