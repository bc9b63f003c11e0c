// Run by the dialogs' tests as a process of its own, so that the box it
// shows is the first of its process: shows a message box of the text and
// details given, and prints as JSON what assistive technology reads of the
// box, its text and its details pane.
//   tavrel_message_child <text> <details>
#include "platform/MessageDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cstdio>

#include <dlfcn.h>

// As while assistive technology runs: widgets tell Qt's accessibility of
// their changes as they are made (this program's definition comes before
// the library's), and Qt makes each object's interface as it is told.
bool QAccessible::isActive()
{
    return true;
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    // Qt's libraries are given this definition, not their own: else the box
    // would be made as where no assistive technology runs.
    const char *const isActive = "_ZN11QAccessible8isActiveEv";
    void *const own = ::dlsym(RTLD_NEXT, isActive);
    if (!own || ::dlsym(RTLD_DEFAULT, isActive) == own) {
        std::fprintf(stderr, "QAccessible::isActive is not this program's\n");
        return 4;
    }
    MessageDialog box(nullptr, QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]), QRect(0, 27, 1024, 741));
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        return 3;
    box.setDetailsShown(true);

    QJsonObject read;
    const auto look = [&read](const QString &name, QObject *object) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
        if (!face)
            return;
        read[name + QStringLiteral("Role")] = int(face->role());
        read[name + QStringLiteral("Name")] = face->text(QAccessible::Name);
        read[name + QStringLiteral("Children")] = face->childCount();
        if (QAccessibleTextInterface *text = face->textInterface())
            read[name + QStringLiteral("Text")] = text->text(0, text->characterCount());
    };
    look(QStringLiteral("box"), &box);
    look(QStringLiteral("text"), box.LabelText);
    look(QStringLiteral("pane"), box.TextDetails);
    std::printf("%s\n", QJsonDocument(read).toJson(QJsonDocument::Compact).constData());
    return 0;
}
