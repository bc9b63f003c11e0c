#pragma once

#include <QDialog>
#include <QList>
#include <QPlainTextEdit>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextEdit>

class QFont;
class QMimeData;
class QTextCursor;
class QPushButton;
class QWidget;

// How a message shows in the room its screen leaves: each line of its text
// wrapped as a stock box wraps it (after spaces, a word wider than a row
// before a "/" of it, else between its graphemes), never cut, at a width
// that keeps rows readable; as many whole lines as the height holds with
// the details pane under them, a last row counting the others, which the
// details then hold whole, as often as they are left out. Rows are
// measured as the box's text draws them, and only the lines that can show
// are measured.
namespace MessageFit {

// The details pane's rows: as many as its text takes, within these.
inline constexpr int PaneLeastRows = 4;
inline constexpr int PaneMostRows = 16;
// The rows the pane keeps when the text leaves less.
inline constexpr int PaneKeptRows = 6;
// Rows wrap at half the room's width, as a stock box keeps them readable,
// but not narrower than this (nor than the room).
inline constexpr int ReadableWidth = 480;

// A text as a box shows it, beside the text it stands for (its lines as
// given): the shown text holds characters of its own, the breaks of the
// rows the box wrapped and the marks that keep a row left to right, and
// each shown character stands for a place in the given text, one of its own
// for the given character it comes before (a break for the spaces it took
// the place of).
class Shown
{
public:
    Shown() = default;
    explicit Shown(const QString &given);

    // Appends the given characters [from, to) as a row: marked left to
    // right where they hold right-to-left letters, so that the row reads as
    // the English sentence it is, a name in such a script between its
    // quotes, and the folders of a path in their order (a mark after each
    // "/").
    void addRow(qsizetype from, qsizetype to);
    // Appends the given character at `at` as it is (a line's end), or the
    // given characters [from, to).
    void addGiven(qsizetype at);
    void addGiven(qsizetype from, qsizetype to);
    // Appends a character of its own that comes before the given one at `at`.
    void addOwn(QChar own, qsizetype at);

    const QString &text() const { return m_text; }
    const QString &given() const { return m_given; }
    // The given text that the shown characters [from, to) stand for.
    QString givenOf(qsizetype from, qsizetype to) const;
    // The place in the given text that a shown place stands for, and the
    // shown place where a given place is (or, for a character the rows
    // left out, the break that took its place).
    qsizetype givenAt(qsizetype shown) const;
    qsizetype shownAt(qsizetype given) const;

private:

    // Runs of shown characters: given ones in a row, or one of its own.
    struct Run
    {
        qsizetype shown = 0;
        qsizetype given = 0;
        qsizetype length = 0; // 0: a character of its own
    };
    QString m_given;
    QString m_text;
    QList<Run> m_runs;
    qsizetype m_givenEnd = 0;
};

// The lines of a text shown each as a row (wrapped, if at all, by the
// widget that shows them).
Shown shownLines(const QString &text);

// What a selection of a shown text gives: the text it stands for, plain.
QMimeData *givenSelected(const Shown &shown, const QTextCursor &selection);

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
    Shown label;           // the same in rows at most `width` wide, marked left to right
    QString details;       // the pane's text; empty: no pane
    int width = 0;         // the text's and the pane's width
    int textHeight = 0;    // the shown lines' rows
    int detailsHeight = 0; // the pane's, its frame included
    bool whole = false;    // every line of the text shown
};

Fitted fit(const QString &text, const QString &details, const QFont &font, const Room &room);

// What a line takes as the box draws it in `font`: its width (as far as
// its letters' ink reaches, past the advance of an "f") and its row's
// height with its leading, which a fallback font (for Japanese, say) may
// make taller than the font's own.
QSize drawnSize(const QString &line, const QFont &font);

} // namespace MessageFit

// A read-only view of a shown text: what is copied from it, put in the
// selection or dragged is the text it stands for (Qt takes all three from
// createMimeDataFromSelection).
template <class View>
class ShownView : public View
{
public:
    using View::View;

    void setShown(const MessageFit::Shown &shown)
    {
        m_shown = shown;
        View::setPlainText(shown.text());
    }
    const MessageFit::Shown &shown() const { return m_shown; }
    QMimeData *createMimeDataFromSelection() const override
    {
        return MessageFit::givenSelected(m_shown, View::textCursor());
    }

private:
    MessageFit::Shown m_shown;
};

// The box's text: drawn as a label draws it (no frame, no margin, no
// scroll bars, the window's colours), in the rows the box wrapped it to,
// selectable by mouse and keyboard.
class MessageText : public ShownView<QTextEdit>
{
    Q_OBJECT

public:
    explicit MessageText(QWidget *parent);
};

// The box's details pane: a scrolling text whose lines wrap at its width.
class MessageDetails : public ShownView<QPlainTextEdit>
{
    Q_OBJECT

public:
    explicit MessageDetails(QWidget *parent);

    // Where the shown character at `position` is drawn in the viewport: as
    // wide as its grapheme's glyphs, as high as the font (as a stock pane
    // tells assistive technology); null at a line's end or past the text.
    QRect glyphBox(int position) const;
};

// The program's message box: its text, an OK button and, with details, a
// "Show Details..." button over a scrolling pane; titled with the
// application's name and wide enough for a title bar to show it. Sized to
// stay within `available` (a screen's available geometry) with its details
// shown or hidden, and kept there wherever the window system puts it; its
// lines are the text's, "\r\n" ending a line as "\n" does. `shorter` may
// give the same message with less in it (fewer names of a list), fullest
// first: where the text's lines do not all show, the first of these whose
// lines do is shown, else the last. What is copied from its text or its
// details is its lines as given. Assistive technology reads it as an
// alert, and is told when it shows; it reads the text as shown, without
// the marks that keep its lines left to right.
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

    QString text() const;         // the lines shown, unwrapped, without the direction marks
    QString detailedText() const; // empty: no details; without the pane's direction marks
    QRect available() const { return m_available; }
    void setDetailsShown(bool shown);
    bool detailsShown() const;

    MessageText *LabelText;
    QPushButton *ButtonDetails;
    QPushButton *ButtonOK;
    MessageDetails *TextDetails;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void keepWithinAvailable();

    // The moves made to bring it back while the window system keeps it
    // outside the available geometry, at most, from its showing or its last
    // change of size.
    static constexpr int MovesOutside = 3;

    QRect m_available;
    int m_movesLeft = MovesOutside;
};
