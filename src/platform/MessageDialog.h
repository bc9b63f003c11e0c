#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QFont;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// How a message shows in the room its screen leaves: each line of its text
// on one row, cut in the middle of the paths it names (else in its own
// middle), as many lines as the height holds with the details pane under
// them, and the text said whole in the details whenever a line of it is cut
// or left out and is not there. Lines are measured as the box's label draws
// them.
namespace MessageFit {

// The details pane's rows: as many as its text takes, within these.
inline constexpr int PaneLeastRows = 4;
inline constexpr int PaneMostRows = 16;
// The rows the pane keeps when the text leaves less.
inline constexpr int PaneKeptRows = 6;

struct Room
{
    QSize size;           // the text, the spacing and the pane together at most
    int spacing = 0;      // between the text and the pane
    int paneFrame = 0;    // what the pane takes besides its rows
    int paneSides = 0;    // what the pane takes besides its lines' width: frame and scroll bar
    int minimumWidth = 0; // the title's need
};

struct Fitted
{
    QString text;          // the lines shown, each at most `width` wide
    QString details;       // the pane's text; empty: no pane
    int width = 0;         // the text's and the pane's width
    int textHeight = 0;    // the shown lines' rows
    int detailsHeight = 0; // the pane's, its frame included
};

Fitted fit(const QString &text, const QString &details, const QFont &font, const Room &room);

// The text as the label is given it: each line marked left to right, so that
// a line whose first letter is Arabic or Hebrew still reads as the English
// sentence it is, a name in such a script between its quotes.
QString leftToRight(const QString &text);

// What a line takes as the label draws it in `font`: its width (a last
// letter's overhang included) and its row's height, which a fallback font
// (for Japanese, say) may make taller than the font's own.
QSize drawnSize(const QString &line, const QFont &font);

// The line cut to `width` as `widthOf` measures it, whole if it fits. The
// absolute paths in it (from a "/" at the line's start or after a space, to
// the ": " after it, else to the end of the word with its last "/" before
// the next ", " or "; ") are cut
// in their middles first, the longest first, each keeping both ends; then,
// in a line that opens with a quoted name, what lies between that name and
// the end of the first path; only then the line's middle. The card's name
// and the reason stay whole wherever they fit.
using WidthOf = std::function<int(const QString &)>;
QString shortened(const QString &line, int width, const WidthOf &widthOf);

} // namespace MessageFit

// The program's message box: its text, an OK button and, with details, a
// "Show Details..." button over a scrolling pane; titled with the
// application's name and wide enough for a title bar to show it. Sized to
// stay within `available` (a screen's available geometry) with its details
// shown or hidden. Assistive technology reads it as an alert, and is told
// when it shows.
class MessageDialog : public QDialog
{
    Q_OBJECT

public:
    // What a window manager's frame adds to a window, at least: its title
    // bar and borders. The frame is not known before the window shows.
    static inline constexpr QSize FrameAllowance{16, 48};

    MessageDialog(QWidget *parent, const QString &text, const QString &details, const QRect &available);

    // The available geometry of the screen a box over `parent` shows on.
    static QRect availableFor(QWidget *parent);

    QString text() const;         // as shown (without the label's direction marks)
    QString detailedText() const; // empty: no details
    QRect available() const { return m_available; }
    void setDetailsShown(bool shown);
    bool detailsShown() const;

    QLabel *LabelText;
    QPushButton *ButtonDetails;
    QPushButton *ButtonOK;
    QPlainTextEdit *TextDetails;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void keepWithinAvailable();

    QRect m_available;
    QString m_text;
};
