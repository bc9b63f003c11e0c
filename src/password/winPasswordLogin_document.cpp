/*
 * A placeholder window, shown when the card store exists, that holds one label in a vertical
 * layout and starts at 303 by 172.
 */
#include "password/winPasswordLogin_document.h"

#include <QLabel>
#include <QVBoxLayout>

winPasswordLogin_document::winPasswordLogin_document(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("winPasswordLogin_document"));
    setWindowTitle(QStringLiteral("Tavrel"));
    // Closing it deletes it, so no pointer to it stays valid after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Your card store exists. Logging in to it is not built yet."), this);
    label->setObjectName(QStringLiteral("LabelStoreExists"));
    layout->addWidget(label);
    resize(303, 172);
}
