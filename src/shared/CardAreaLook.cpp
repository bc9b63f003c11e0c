/*
 * Colour helpers for the card text areas: the system's text colours come from the application
 * palette, and the setters write into the area's own palette.
 */
#include "shared/CardAreaLook.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>

namespace CardAreaLook {

QColor systemTextColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Text);
}

QColor systemDisabledTextColour()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

namespace {

void setRole(QPlainTextEdit *area, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = area->palette();
    // Each of the three colour groups gets the colour, so the area looks the same with or without
    // the focus and when disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, colour);
    area->setPalette(palette);
}

} // namespace

void setBackground(QPlainTextEdit *area, const QColor &colour)
{
    setRole(area, QPalette::Base, colour);
}

void setTextColour(QPlainTextEdit *area, const QColor &colour)
{
    setRole(area, QPalette::Text, colour);
    // A selection left in an area without the focus keeps the text's colour.
    QPalette palette = area->palette();
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, colour);
    area->setPalette(palette);
}

} // namespace CardAreaLook
