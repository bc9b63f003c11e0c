/*
 * Sets only a control's font family, keeping its size, with a fixed-pitch fallback.
 */
#include "fonts/CardFont.h"

#include <QFont>
#include <QWidget>

namespace CardFont {

void setFontName(QWidget *control, const QString &name)
{
    QFont font = control->font();
    font.setFamily(name);
    font.setStyleHint(QFont::TypeWriter);
    control->setFont(font);
}

} // namespace CardFont
