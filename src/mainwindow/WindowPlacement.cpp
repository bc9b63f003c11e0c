/*
 * Works out where the main window's content rectangle goes on the screen. clampSize cuts a size to
 * the room that the frame margins leave, and keepInside uses it and then shifts the rectangle back
 * inside the area. centreAndClamp picks a centred top-left and hands the result to keepInside.
 * availableArea gives the stored override when one is set, and the primary screen otherwise.
 */
#include "mainwindow/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace WindowPlacement {

namespace {

// A function-local static, so the override starts empty and lasts for the whole run.
std::optional<QRect> &areaOverride()
{
    static std::optional<QRect> area;
    return area;
}

int halfOfRoom(int room, int size)
{
    // Half the room left over, with the fraction dropped toward zero: a room of 875 and a size of
    // 600 give 137; a size larger than the room gives a negative half.
    return int(std::trunc((double(room) - double(size)) / 2.0));
}

} // namespace

QSize clampSize(const QSize &content, const QRect &available, const QMargins &frame)
{
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom();
    return QSize(qMin(content.width(), roomWidth), qMin(content.height(), roomHeight));
}

QRect keepInside(const QRect &content, const QRect &available, const QMargins &frame)
{
    QRect r(content.topLeft(), clampSize(content.size(), available, frame));
    const QRect outer = r.marginsAdded(frame);
    int dx = 0;
    int dy = 0;
    if (outer.right() > available.right())
        dx = available.right() - outer.right();
    // The left check runs after the right one, so when both edges are out the left edge wins.
    if (outer.left() + dx < available.left())
        dx = available.left() - outer.left();
    if (outer.bottom() > available.bottom())
        dy = available.bottom() - outer.bottom();
    if (outer.top() + dy < available.top())
        dy = available.top() - outer.top();
    return r.translated(dx, dy);
}

QRect centreAndClamp(const QSize &content, const QRect &available, const QMargins &frame)
{
    int top = halfOfRoom(available.height(), content.height());
    const int left = halfOfRoom(available.width(), content.width());
    if (top < available.top())
        top = 2 * available.top();
    return keepInside(QRect(QPoint(left, top), content), available, frame);
}

QRect availableArea()
{
    if (areaOverride())
        return *areaOverride();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, the area is a fixed 1024 by 768 at the origin.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void setAvailableAreaOverride(std::optional<QRect> area)
{
    areaOverride() = area;
}

} // namespace WindowPlacement
