#pragma once

#include <QMainWindow>

// The main window: one instance for the run, created and built on first use.
class winMain : public QMainWindow
{
    Q_OBJECT

public:
    // The main window, created (with all its controls) on first use.
    static winMain *instance();
    static bool hasInstance();

private:
    explicit winMain(QWidget *parent = nullptr);
    ~winMain() override;
};
