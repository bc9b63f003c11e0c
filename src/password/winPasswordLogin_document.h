#pragma once

#include <QWidget>

// The window shown at start when the card store exists. For now it only says
// so; opening the store comes with the login.
class winPasswordLogin_document : public QWidget
{
    Q_OBJECT

public:
    explicit winPasswordLogin_document(QWidget *parent = nullptr);
};
