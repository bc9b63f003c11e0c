#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// A splitter bar that the user drags to share space between the controls
// attached before it (left of a vertical bar, above a horizontal one) and
// after it. Its Position is its place in its parent's coordinates: the left
// edge of a vertical bar, the top edge of a horizontal one. Setting Position
// moves the bar and the attached controls: a resized control before the bar
// keeps its near edge and ends where the bar begins (zero wide when the bar
// stands at or before its near edge), so nothing of it lies under the bar; one
// after it moves its near edge by the bar's distance and keeps its far edge;
// a control attached without resizing moves by the bar's distance.
class WindowSplitter : public QWidget
{
    Q_OBJECT

public:
    enum class Bar { Vertical, Horizontal };

    WindowSplitter(Bar bar, QWidget *parent, const QString &name);

    Bar bar() const { return m_bar; }

    void AddControl(QWidget *ctrl, bool beforeSplitter);
    void AddControlNoResize(QWidget *ctrl, bool beforeSplitter);

    int Position() const;
    void setPosition(int position);

    // The least room kept before and after the bar while the user drags it.
    int MinBeforeArea() const { return m_minBefore; }
    void setMinBeforeArea(int pixels) { m_minBefore = pixels; }
    int MinAfterArea() const { return m_minAfter; }
    void setMinAfterArea(int pixels) { m_minAfter = pixels; }

    // On: the attached controls follow while dragging. Off: only the bar
    // moves, and the controls follow when it is dropped.
    bool liveMove() const { return m_liveMove; }
    void setLiveMove(bool live) { m_liveMove = live; }

signals:
    // After the user has dropped the bar; the bar's left and top.
    void SplitterMoved(int x, int y);
    // Whenever the bar has moved, by the user or by code; its new Position.
    void PositionChanged(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Attached
    {
        QPointer<QWidget> control;
        bool before;
        bool resize;
    };
    void attach(QWidget *ctrl, bool before, bool resize);
    void moveBar(int position);
    int dragTarget(const QPointF &localPos) const;

    Bar m_bar;
    QList<Attached> m_attached;
    int m_minBefore = 0;
    int m_minAfter = 0;
    bool m_liveMove = true;
    bool m_dragging = false;
    bool m_dragged = false;
    int m_grabOffset = 0;
    int m_dragStart = 0;
};
