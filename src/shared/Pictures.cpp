/*
 * Loads the named SVG drawings from the resources and keeps one pixmap per name for the whole run,
 * with an accessor for each name generated by a macro over the picture list.
 */
#include "shared/Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <memory>

namespace {

// Renders a drawing at its design size, sharp on high-density screens.
std::unique_ptr<QPixmap> load(const char *name, int width, int height)
{
    const QString path = QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(name));
    if (!QFile::exists(path))
        return nullptr;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return nullptr;
    // The ratio is at least 1, and exactly 1 when there is no application object; a 33 by 22
    // drawing at ratio 2 becomes a 66 by 44 pixmap that still reports a logical size of 33 by 22.
    const qreal ratio = qApp ? qMax<qreal>(1.0, qApp->devicePixelRatio()) : 1.0;
    auto pixmap = std::make_unique<QPixmap>(QSize(width, height) * ratio);
    pixmap->setDevicePixelRatio(ratio);
    // Cleared to transparent so that any part the drawing leaves unpainted shows what lies behind
    // it.
    pixmap->fill(Qt::transparent);
    QPainter painter(pixmap.get());
    renderer.render(&painter, QRectF(0, 0, width, height));
    return pixmap;
}

} // namespace

namespace Pictures {

const char *resourcePathPrefix()
{
    return ":/pictures/";
}

// Each generated function has its own static slot, so each picture is loaded on its own and only
// when it is first asked for.
#define TAVREL_DEFINE_PICTURE(name, width, height)          \
    const QPixmap *name()                                   \
    {                                                       \
        static std::unique_ptr<QPixmap> slot;               \
        if (!slot)                                          \
            slot = load(#name, width, height);              \
        return slot.get();                                  \
    }
TAVREL_PICTURES(TAVREL_DEFINE_PICTURE)
#undef TAVREL_DEFINE_PICTURE

} // namespace Pictures
