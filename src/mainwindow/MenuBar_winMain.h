#pragma once

#include <QKeySequence>
#include <QMenuBar>
#include <QString>

class QAction;
class QMenu;

// The main window's menu bar: File, Edit, Card and Help, every menu and item
// with its name (objectName), caption and shortcut, built once in the
// constructor. The bar does nothing when an item is chosen; the main window
// binds its commands to the items by name.
//
// Shortcuts: "Cmd" is Qt's Control (the Command key on macOS). One key
// sequence belongs to one action only, so the caption-less twin of Font
// Larger hands its sequence to Font Larger and stays as a hidden item.
class MenuBar_winMain : public QMenuBar
{
    Q_OBJECT

public:
    // The shared bar, built on first use. The window that shows it owns it;
    // once that window is gone, the next use builds a new bar.
    static MenuBar_winMain *instance();

    // A menu, or an item (a separator included), by its name; nullptr when
    // the bar has none. An indexed item is found by its name and its index.
    QMenu *menu(const QString &name) const;
    QAction *item(const QString &name) const;
    QAction *item(const QString &name, int index) const;

    // An item's index, -1 when it has none (only four items have one).
    static int indexOf(const QAction *item);

    // A shortcut as the menus write it ("Cmd+Shift+UP ARROW", "Cmd+,") as a
    // key sequence; the empty text gives the empty sequence.
    static QKeySequence keySequenceOf(const QString &shortcutText);

private:
    explicit MenuBar_winMain(QWidget *parent = nullptr);

    struct ItemDesign
    {
        const char *name;
        const char *caption; // "-" makes a separator
        const char *shortcut;
        int index = -1;
    };

    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Card
    void Untitled3(); // Help
    void addNamedMenu(const QString &name, const QString &caption);
    QAction *appendItem(const QString &menuName, const ItemDesign &design);
};
