#pragma once

#include <QDialog>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <utility>

class QFont;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// How a message shows in the room its screen leaves: each line of its text
// on one row (a path that ends a line too wide after its colon on a row of
// its own), cut in
// the middle of the paths it names (else of the card's name it opens with,
// else in its own middle), as many lines as the height holds with the
// details pane under them, and the text said whole in the details whenever
// a line of it is cut or left out and is not there. Lines are measured as
// the box's label draws them.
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
    QString label;         // the same as the label is given them: marked left to right
    QString details;       // the pane's text; empty: no pane
    int width = 0;         // the text's and the pane's width
    int textHeight = 0;    // the shown lines' rows
    int detailsHeight = 0; // the pane's, its frame included
};

using WidthOf = std::function<int(const QString &)>;
// A caller's own way to shorten a line of its text to `width` as `widthOf`
// measures it; a null text leaves the line to shortened().
using LineFit = std::function<QString(const QString &line, int width, const WidthOf &widthOf)>;

Fitted fit(const QString &text, const QString &details, const QFont &font, const Room &room,
           const LineFit &fitLine = {});

// The text as the label is given it: each line that holds right-to-left
// letters marked left to right, so that it still reads as the English
// sentence it is, a name in such a script between its quotes, and the
// folders of a path in their order (a mark after each "/"; an ellipsis
// that stands for a folder's end carries its own).
QString leftToRight(const QString &text);

// What a line takes as the label draws it in `font`: its width (as far as
// its letters' ink reaches, past the advance of an "f") and its row's
// height with its leading, which a fallback font (for Japanese, say) may
// make taller than the font's own.
QSize drawnSize(const QString &line, const QFont &font);

// The line cut to `width` as `widthOf` measures it, whole if it fits. The
// absolute paths in it (from a "/" at the line's start or after a space, to
// the next ": ", ", ", "; " or the line's end, or before " is ", " was ",
// " took ", " does " or " cannot " after their last "/") are cut in their
// middles first, the longest first, each keeping both ends and what tells
// it from the line's other paths (the folder where they part at one end,
// else that folder alone, else a letter); then, in a line that opens with
// a quoted name, that name in its middle; only then the line's middle. The
// sentence's words, the card's name and the reason stay whole wherever they
// fit with the paths at their least.
QString shortened(const QString &line, int width, const WidthOf &widthOf);

// The line cut to `width` inside the spans given (character positions, in
// order): each in its middle, the longest first, none to fewer than `least`
// graphemes; the rest of the line whole. Null where it does not fit so.
QString cutInside(const QString &line, const QList<std::pair<qsizetype, qsizetype>> &spans, qsizetype least,
                  int width, const WidthOf &widthOf);

} // namespace MessageFit

// The program's message box: its text, an OK button and, with details, a
// "Show Details..." button over a scrolling pane; titled with the
// application's name and wide enough for a title bar to show it. Sized to
// stay within `available` (a screen's available geometry) with its details
// shown or hidden, as wide as that lets it be before a line is cut; its
// lines are the text's, "\r\n" ending a line as "\n" does. Assistive
// technology reads it as an alert, and is told when it shows; it reads the
// text as shown, without the marks that keep its lines left to right.
class MessageDialog : public QDialog
{
    Q_OBJECT

public:
    // What a window manager's frame adds to a window, at least: its title
    // bar and borders. The frame is not known before the window shows.
    static inline constexpr QSize FrameAllowance{16, 48};

    MessageDialog(QWidget *parent, const QString &text, const QString &details, const QRect &available,
                  const MessageFit::LineFit &fitLine = {});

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
