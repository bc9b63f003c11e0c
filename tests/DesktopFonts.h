#pragma once

// The fonts that desktops draw their windows in, each named by its family
// and loaded from its file, so that a test that measures text names the font
// it measures: DejaVu Sans (Debian's default), Noto Sans (KDE Plasma,
// Fedora), Liberation Sans (what Arial resolves to wherever LibreOffice is
// installed) and Cantarell (GNOME). The test set-up installs their packages;
// a row whose file is missing is skipped, never passed.

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>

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

// The sizes in points desktops set their fonts to.
inline QList<int> desktopFontSizes()
{
    return {9, 10, 11};
}

// The font loaded from its file (once), at `points`; none where the file is
// missing, holds another family, or a font of that family is drawn from
// another file.
inline std::optional<QFont> loadedDesktopFont(const DesktopFont &font, int points)
{
    static QHash<QString, QStringList> loaded; // the families of each file
    if (!loaded.contains(font.file)) {
        const int id = QFile::exists(font.file) ? QFontDatabase::addApplicationFont(font.file) : -1;
        loaded.insert(font.file, id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id));
    }
    if (!loaded.value(font.file).contains(font.family))
        return std::nullopt;
    QFont drawn(font.family);
    drawn.setPointSize(points);
    if (QFontInfo(drawn).family() != font.family)
        return std::nullopt;
    return drawn;
}

// Data rows of a test, one for each font: "font" (a DesktopFont); the test
// takes it with TAVREL_DESKTOP_FONT.
inline void addDesktopFamilyRows()
{
    QTest::addColumn<DesktopFont>("font");
    for (const DesktopFont &font : desktopFonts())
        QTest::newRow(qPrintable(font.family)) << font;
}

// Data rows of a test, one for each font at each size: "family", "file" and
// "points"; the test takes them with DESKTOP_FONT.
inline void addDesktopFontRows()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("points");
    for (const DesktopFont &font : desktopFonts()) {
        for (const int points : desktopFontSizes()) {
            const QByteArray name = font.family.toUtf8() + ' ' + QByteArray::number(points) + " pt";
            QTest::newRow(name.constData()) << font.family << font.file << points;
        }
    }
}

// The row's font, loaded; a row whose font file is missing is skipped.
#define DESKTOP_FONT(font)                                                                                            \
    QFETCH(QString, family);                                                                                          \
    QFETCH(QString, file);                                                                                            \
    QFETCH(int, points);                                                                                              \
    const std::optional<QFont> font##Loaded = loadedDesktopFont({family, file}, points);                              \
    if (!font##Loaded)                                                                                                \
        QSKIP(qPrintable(file + QStringLiteral(" is not there")));                                                    \
    const QFont font = *font##Loaded

// The font's file loaded, for a test over fonts alone; the test is skipped
// where the font is not on this machine.
#define TAVREL_DESKTOP_FONT(desktopFont)                                                                             \
    do {                                                                                                              \
        if (!loadedDesktopFont(desktopFont, 10))                                                                      \
            QSKIP(qPrintable(QStringLiteral("%1 is not on this machine (%2)")                                         \
                                 .arg((desktopFont).family, (desktopFont).file)));                                  \
    } while (false)

// The application's font, which windows and message boxes take, while it
// lives.
struct ApplicationFont
{
    const QFont before = QApplication::font();

    explicit ApplicationFont(const QFont &font) { QApplication::setFont(font); }
    ~ApplicationFont() { QApplication::setFont(before); }
};
