#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QFont;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// How a message shows in the room its screen leaves: each line of its text
// wrapped as a stock box wraps it (after spaces, a word wider than a row
// before a "/" of it, else between its letters), never cut; as many whole
// lines as the height holds with the details pane under them, a last row
// counting the others, which the details then hold whole, each once. Rows
// are measured as the box's label draws them, and only the lines that can
// show are measured.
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
    QString text;          // the lines shown, each whole, then the row that counts the others
    QString label;         // the same in rows at most `width` wide, marked left to right
    QString details;       // the pane's text; empty: no pane
    int width = 0;         // the text's and the pane's width
    int textHeight = 0;    // the shown lines' rows
    int detailsHeight = 0; // the pane's, its frame included
    bool whole = false;    // every line of the text shown
};

Fitted fit(const QString &text, const QString &details, const QFont &font, const Room &room);

// The text as the label is given it: each line that holds right-to-left
// letters marked left to right, so that it still reads as the English
// sentence it is, a name in such a script between its quotes, and the
// folders of a path in their order (a mark after each "/").
QString leftToRight(const QString &text);

// What a line takes as the label draws it in `font`: its width (as far as
// its letters' ink reaches, past the advance of an "f") and its row's
// height with its leading, which a fallback font (for Japanese, say) may
// make taller than the font's own.
QSize drawnSize(const QString &line, const QFont &font);

} // namespace MessageFit

// The program's message box: its text, an OK button and, with details, a
// "Show Details..." button over a scrolling pane; titled with the
// application's name and wide enough for a title bar to show it. Sized to
// stay within `available` (a screen's available geometry) with its details
// shown or hidden, as wide as that lets it be before a line wraps; its
// lines are the text's, "\r\n" ending a line as "\n" does. `shorter` may
// give the same message with less in it (fewer names of a list), fullest
// first: where the text's lines do not all show, the first of these whose
// lines do is shown, else the last. Assistive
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
                  const QStringList &shorter = {});

    // The available geometry of the screen a box over `parent` shows on.
    static QRect availableFor(QWidget *parent);

    QString text() const;         // the lines shown, unwrapped, without the label's direction marks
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
