#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPainter;
class QPixmap;

// A canvas control: it draws a backdrop picture and whatever its paint handler
// adds, and reports mouse down and up, the pointer entering and leaving, and
// key presses to its handlers. Picture buttons, eye buttons and banners are
// built on it.
//
// Assistive technology reads a canvas as any widget unless told to read it as
// a button or as a text (setReadAsButton, setReadAsText).
//
// The backdrop is held by address and never copied: the picture accessors hand
// out one picture object each, so "which picture does the canvas show" is
// answered by comparing backdrop() with an accessor's result.
class PictureCanvas : public QWidget
{
    Q_OBJECT

public:
    // true from a mouse-down handler: the canvas also reports the mouse-up.
    using MouseDownHandler = std::function<bool(int x, int y)>;
    using MouseUpHandler = std::function<void(int x, int y)>;
    using PointerHandler = std::function<void()>;
    // Receives the key as one character (see keyTextOf); true when consumed.
    using KeyDownHandler = std::function<bool(const QString &key)>;
    using PaintHandler = std::function<void(QPainter &painter)>;
    using FocusHandler = std::function<void()>;

    explicit PictureCanvas(QWidget *parent = nullptr, const QString &name = QString());

    // nullptr shows no picture (a picture that could not be loaded).
    void setBackdrop(const QPixmap *picture);
    const QPixmap *backdrop() const { return m_backdrop; }

    // Off by default. A canvas that takes the focus gets it by Tab and by a
    // click, receives every key (Tab included) in its key handler first, and
    // draws a focus ring while it holds the focus.
    void setTakesFocus(bool takesFocus);
    bool takesFocus() const { return focusPolicy() != Qt::NoFocus; }

    // Repaints now, before the caller goes on.
    void refreshNow();

    void setMouseDownHandler(MouseDownHandler handler) { m_mouseDown = std::move(handler); }
    void setMouseUpHandler(MouseUpHandler handler) { m_mouseUp = std::move(handler); }
    void setMouseEnterHandler(PointerHandler handler) { m_mouseEnter = std::move(handler); }
    void setMouseExitHandler(PointerHandler handler) { m_mouseExit = std::move(handler); }
    void setKeyDownHandler(KeyDownHandler handler) { m_keyDown = std::move(handler); }
    // Drawn over the backdrop.
    void setPaintHandler(PaintHandler handler) { m_paint = std::move(handler); }
    void setFocusReceivedHandler(FocusHandler handler) { m_focusReceived = std::move(handler); }
    void setFocusLostHandler(FocusHandler handler) { m_focusLost = std::move(handler); }

    enum class Reading { Widget, Button, Text };
    // Read as a button named by what it does (the tooltip stays its
    // description); pressing it through assistive technology returns at once
    // and clicks it just after, from the event loop.
    void setReadAsButton(const QString &name);
    // Read as a label named with the source's text while the canvas shows;
    // a change of that text is told when it is drawn.
    void setReadAsText(std::function<QString()> source);
    Reading reading() const { return m_reading; }
    // The text read: the source's, its line breaks as line feeds; none while hidden.
    QString readText() const;
    // A click at the canvas's centre; nothing while it is disabled.
    void press();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // What the canvas draws: the backdrop, then the paint handler's drawing.
    virtual void paintContent(QPainter &painter);

private:
    const QPixmap *m_backdrop = nullptr;
    bool m_reportMouseUp = false;
    MouseDownHandler m_mouseDown;
    MouseUpHandler m_mouseUp;
    PointerHandler m_mouseEnter;
    PointerHandler m_mouseExit;
    KeyDownHandler m_keyDown;
    PaintHandler m_paint;
    FocusHandler m_focusReceived;
    FocusHandler m_focusLost;
    Reading m_reading = Reading::Widget;
    std::function<QString()> m_readSource;
    QString m_toldText; // the text assistive technology was last told
};
