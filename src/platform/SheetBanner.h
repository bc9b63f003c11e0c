#pragma once

#include "platform/PictureCanvas.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class BannerText;
class QLabel;

// Sizes of text given in design points are used as pixels, like the design
// geometry, so the sheets keep their proportions on every screen.

// The band across the top of a sheet that carries its visible title, light
// blue unless another fill is set. The band is the rectangle control; its
// label is a child of it. Both stretch with the sheet's width; the title
// stays centred. A band moved elsewhere (a sheet's bottom edge) keeps its
// place and still follows the width.
class SheetTitleStrip : public QWidget
{
    Q_OBJECT

public:
    static inline const QColor Fill{0x76, 0xD6, 0xFF};
    static constexpr int Height = 26;

    // Creates the band at the top of the sheet, as wide as the sheet, and its
    // label at 0, 4, 20 high, with the title in text size 16.
    SheetTitleStrip(QWidget *sheet, const QString &title,
                    const QString &rectangleName = QStringLiteral("WndowTitleRectangleBackground"),
                    const QString &labelName = QStringLiteral("WindowTitleLabel"));

    QLabel *label() const { return m_label; }
    // Moves the label inside the band; it always spans the band's width.
    void setLabelPlacement(int top, int height);
    // 0 gives the system font at its default size.
    void setTitleTextSize(int size);
    // The band's height, Height unless set.
    void setStripHeight(int height);
    // The band's fill, Fill unless set.
    void setFillColor(const QColor &fill);
    QColor fillColor() const { return m_fill; }
    // The title's text colour, enabled or not; the palette's unless set.
    void setTitleColor(const QColor &color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_label;
    int m_labelTop = 4;
    int m_labelHeight = 20;
    int m_height = Height;
    QColor m_fill = Fill;
};

// A rounded dark-green panel with a short message in large white text, laid
// over a window while a slow step runs or when it has finished. Hidden at
// creation, never takes the focus; the panel is drawn even with no text.
// The text is read from its source each time the banner paints; assistive
// technology reads it as a label's while the banner shows.
class SheetBanner : public PictureCanvas
{
    Q_OBJECT

public:
    static inline const QColor Panel{0x0A, 0x3C, 0x14};
    static constexpr qreal CornerArc = 15; // width and height of each corner's arc

    // Where the first line's baseline lies: x, and y plus a share of the
    // banner's height. Lines wrap at the banner's right edge.
    struct TextOrigin
    {
        qreal x = 15;
        qreal y = 0;
        qreal heightFraction = 0.33;
    };

    explicit SheetBanner(QWidget *parent, const QString &name = QStringLiteral("CanvasBanner"));

    // The owner's text property, read at every paint.
    void setTextSource(std::function<QString()> source) { m_textSource = std::move(source); }
    QString text() const { return m_textSource ? m_textSource() : QString(); }
    void setTextSize(int size);
    int textSize() const { return m_textSize; }
    void setTextOrigin(const TextOrigin &origin);
    TextOrigin textOrigin() const { return m_origin; }
    // The lines of the text (counted from 0 at its line breaks) kept first
    // where the banner cannot show them all; by default its first and last.
    void setKeptLines(const QList<int> &keep) { m_keep = keep; }
    // The text colour; the application's white unless set.
    void setTextColor(const QColor &color);

    // The click action that hides the banner at once.
    void setHidesWhenClicked();
    // Keeps the left and right margins to the parent when it is resized.
    void setFollowsParentWidth(bool follows);

    // Makes the banner visible and repaints it at once.
    void showNow();
    // Hides the banner and repaints what was beneath it at once.
    void hideNow();

    // The baselines of the lines the text takes at the banner's current size,
    // one per drawn line, in order.
    QList<qreal> lineBaselines() const;
    // The text of each drawn line, in order.
    QStringList lineTexts() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintContent(QPainter &painter) override;

private:
    BannerText layOut(const QString &text) const;
    QFont textFont() const;

    std::function<QString()> m_textSource;
    int m_textSize = 28;
    TextOrigin m_origin;
    QColor m_textColor;
    bool m_followsParentWidth = false;
    int m_rightMargin = 0;
    QList<int> m_keep;
};
