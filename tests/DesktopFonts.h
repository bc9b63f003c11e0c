#pragma once

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>

// The fonts desktops draw in, each named by its family and loaded from its
// file, so that a test that measures text names the font it measures.
struct DesktopFont
{
    QString family;
    QString file;
};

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

// The sizes in points desktops set their fonts to.
inline QList<int> desktopFontSizes()
{
    return {9, 10, 11};
}

// The font loaded from its file (once), at `points`; none where the file is
// missing or holds another family.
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
    return drawn;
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

// The application's font, which message boxes take, while it lives.
struct ApplicationFont
{
    const QFont before = QApplication::font();

    explicit ApplicationFont(const QFont &font) { QApplication::setFont(font); }
    ~ApplicationFont() { QApplication::setFont(before); }
};
