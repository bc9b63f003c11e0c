// Run by the slider's reliability test as a process of its own, which the
// test kills in the middle: opens a store as the program does, opens the
// main window, says "dragging", then moves the font-size slider as a drag
// does, from 14 up to 40 and back again, until it is killed.
//   tavrel_slider_child <store> <password>
#include "../OpenStore.h"

#include "app/App.h"
#include "mainwindow/winMain.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QSlider>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    App app;
    Dialogs::setAnswerer({[](const QString &text) { std::printf("message %s\n", qPrintable(text)); }, {}, {}});
    if (!openStoreWithPassword(app, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])))
        return 3;

    winMain *window = winMain::instance();
    window->show();
    QCoreApplication::processEvents();
    QSlider *slider = window->sliderFontSize;
    slider->setSliderDown(true);
    std::printf("dragging\n");
    std::fflush(stdout);
    for (;;) {
        for (int value = 15; value <= 40; ++value)
            slider->setSliderPosition(value);
        for (int value = 39; value >= 14; --value)
            slider->setSliderPosition(value);
    }
}
