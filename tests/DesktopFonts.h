#pragma once

// The fonts that desktops draw their windows in, each loaded from its file,
// for the tests that check that a text shows whole whatever font the machine
// gives: DejaVu Sans (Debian's default), Noto Sans (KDE Plasma, Fedora),
// Liberation Sans (what Arial resolves to wherever LibreOffice is installed)
// and Cantarell (GNOME). The test set-up installs their packages; a row whose
// file is missing is skipped, never passed.

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTest>

struct DesktopFont
{
    QString family;
    QString file;
};
Q_DECLARE_METATYPE(DesktopFont)

inline QList<DesktopFont> desktopFonts()
{
    return {
        {QStringLiteral("DejaVu Sans"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")},
        {QStringLiteral("Noto Sans"), QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf")},
        {QStringLiteral("Liberation Sans"),
         QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")},
        {QStringLiteral("Cantarell"), QStringLiteral("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf")},
    };
}

// The font a test that compares pixels draws in, whatever the machine's own.
inline DesktopFont dejaVuSans()
{
    return desktopFonts().first();
}

// The point sizes desktops set their font to.
inline QList<int> desktopPointSizes()
{
    return {9, 10, 11};
}

// Loads the font's file (once per process) and says whether a font of its
// family now draws from it; false where the file is missing or the family
// resolves to another font.
inline bool loadDesktopFont(const DesktopFont &font)
{
    if (!QFile::exists(font.file))
        return false;
    const int id = QFontDatabase::addApplicationFont(font.file);
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(font.family))
        return false;
    return QFontInfo(QFont(font.family)).family() == font.family;
}

// A font of the family, its file loaded; the calling test function is skipped
// where that font is not on this machine.
#define TAVREL_DESKTOP_FONT(desktopFont)                                                                         \
    do {                                                                                                         \
        if (!loadDesktopFont(desktopFont))                                                                       \
            QSKIP(qPrintable(QStringLiteral("%1 is not on this machine (%2)")                                    \
                                 .arg((desktopFont).family, (desktopFont).file)));                             \
    } while (false)
