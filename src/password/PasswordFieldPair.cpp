#include "password/PasswordFieldPair.h"

#include "password/MaskedFieldAccessibility.h"
#include "platform/ModeTimer.h"
#include "platform/PictureCanvas.h"
#include "shared/Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <openssl/crypto.h>

#include <limits>

namespace {

void setUpField(QLineEdit *field, bool masked)
{
    // Neither field tells accessibility clients its text, the plain one
    // shown by the eye included.
    MaskedFieldAccessibility::protect(field);
    field->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setFrame(true);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    field->setPalette(palette);
    field->setVisible(masked);
}

// Whether the field shows when its window does.
bool isShown(const QWidget *field)
{
    return field->isVisibleTo(field->window());
}

bool holdsFocus(const QWidget *field)
{
    return field->window()->focusWidget() == field;
}

} // namespace

PasswordFieldPair::PasswordFieldPair(QLineEdit *masked, QLineEdit *plain, PictureCanvas *eyeButton,
                                     ModeTimer *switchTimer, QObject *parent)
    : QObject(parent)
    , m_masked(masked)
    , m_plain(plain)
    , m_eye(eyeButton)
    , m_switchTimer(switchTimer)
{
    setUpField(m_masked, true);
    setUpField(m_plain, false);
    m_eye->setTakesFocus(false);
    m_eye->setBackdrop(Pictures::bmpEyeClosed33x22_borderG3());
    m_eye->setPaintHandler([this](QPainter &painter) {
        if (!m_eye->backdrop())
            drawMissingPicture(painter);
    });
}

void PasswordFieldPair::nameBy(QLabel *label)
{
    label->setBuddy(m_masked);
    m_plain->setAccessibleName(label->text());
}

bool PasswordFieldPair::isPlainShown() const
{
    return isShown(m_plain);
}

QString PasswordFieldPair::text() const
{
    return isPlainShown() ? m_plain->text() : m_masked->text();
}

bool PasswordFieldPair::isShownField(QLineEdit *changed) const
{
    return isShown(changed);
}

bool PasswordFieldPair::press()
{
    m_switchTimer->reset();
    return false;
}

void PasswordFieldPair::pointerEntered()
{
    if (m_eye->backdrop() == Pictures::bmpEyeClosed33x22_borderG3())
        m_eye->setBackdrop(Pictures::bmpEyeClosed33x22_borderBlack());
    if (m_eye->backdrop() == Pictures::bmpEyeOpen33x22_boarderG3())
        m_eye->setBackdrop(Pictures::bmpEyeOpen33x22_boarderBlack());
}

void PasswordFieldPair::pointerLeft()
{
    if (m_eye->backdrop() == Pictures::bmpEyeClosed33x22_borderBlack())
        m_eye->setBackdrop(Pictures::bmpEyeClosed33x22_borderG3());
    if (m_eye->backdrop() == Pictures::bmpEyeOpen33x22_boarderBlack())
        m_eye->setBackdrop(Pictures::bmpEyeOpen33x22_boarderG3());
}

void PasswordFieldPair::switchFields()
{
    const bool toPlain = !isShown(m_plain);
    QLineEdit *shown = toPlain ? m_plain : m_masked;
    QLineEdit *hidden = toPlain ? m_masked : m_plain;
    m_eye->setBackdrop(toPlain ? Pictures::bmpEyeOpen33x22_boarderBlack() : Pictures::bmpEyeClosed33x22_borderBlack());
    const bool hadFocus = holdsFocus(hidden);
    // The text moves while the field taking it is still hidden: its change
    // is not the user's.
    const int cursor = hidden->cursorPosition();
    shown->setText(hidden->text());
    shown->setCursorPosition(cursor);
    shown->setVisible(true);
    if (hadFocus)
        shown->setFocus(Qt::OtherFocusReason);
    hidden->setVisible(false);
    {
        const QSignalBlocker blocker(hidden);
        hidden->clear();
    }
    // Without pictures the button's drawing follows the pair's state.
    if (!m_eye->backdrop())
        m_eye->update();
}

void PasswordFieldPair::clear()
{
    for (QLineEdit *field : {m_masked, m_plain})
        wipeField(field);
}

void PasswordFieldPair::wipeField(QLineEdit *field)
{
    // The field's text shares the field's own buffer: once the field has let
    // go of it, this copy is its last holder (unless a property still shares
    // it, whose own wipe then overwrites it) and overwrites it before it is
    // freed.
    QString held = field->text();
    {
        const QSignalBlocker blocker(field);
        field->setText(QString());
    }
    wipe(held);
}

void PasswordFieldPair::wipe(QString &text)
{
    // A buffer shared with another string would only be copied here.
    if (!text.isEmpty() && text.isDetached())
        OPENSSL_cleanse(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

// An eye drawn in place of a picture that could not be loaded: open while the
// plain field shows, struck through while the masked one does.
void PasswordFieldPair::drawMissingPicture(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF bounds = QRectF(m_eye->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(bounds, 4, 4);
    const QPointF centre = bounds.center();
    QPainterPath eye;
    eye.moveTo(centre.x() - 10, centre.y());
    eye.quadTo(centre.x(), centre.y() - 9, centre.x() + 10, centre.y());
    eye.quadTo(centre.x(), centre.y() + 9, centre.x() - 10, centre.y());
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(eye);
    painter.setBrush(Qt::black);
    painter.drawEllipse(centre, 2.5, 2.5);
    if (!isPlainShown())
        painter.drawLine(QPointF(centre.x() - 9, centre.y() + 6), QPointF(centre.x() + 9, centre.y() - 6));
}
