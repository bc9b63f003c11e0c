#pragma once

#include <QObject>
#include <QString>

#include <array>

class QPlainTextEdit;

// Sets a card area's text from the program. While the text goes in,
// textSetByProgram(area) gives it, so that the area's text-change handling
// takes the text as given and does not read a long text back.
void setAreaTextFromProgram(QPlainTextEdit *area, const QString &text);
// Replaces a span [from, from + length) of the area's text from the program
// with a text, in place: the rest of a long text is neither read nor laid
// out again. textSetByProgram(area) gives `whole`, the area's whole text
// after it; the area's undo history is cleared, as setting a text does.
void replaceAreaSpanFromProgram(QPlainTextEdit *area, int from, int length, const QString &text,
                                const QString &whole);
// The text the program is putting into the area now, or null.
const QString *textSetByProgram(const QPlainTextEdit *area);

// Puts the shown card's text into the twin card areas. An area that is shown
// takes it at once; a hidden one when it is about to be shown or when the
// display catches up (at the end of its run), so that the window paints the
// card after filling one copy of a long text, not two. A hidden area whose
// text is set by other code meanwhile keeps that text; when a shown area is
// edited meanwhile, the hidden one takes the edited text, as both areas
// always end up holding the same text.
class CardAreaText : public QObject
{
public:
    CardAreaText(QPlainTextEdit *first, QPlainTextEdit *second, QObject *parent = nullptr);

    // Sets the text of both areas, in their order: of a shown area now, of a
    // hidden one later.
    void setText(const QString &text);
    // Gives every area that still waits for its text the text now.
    void catchUp();
    bool isWaiting(const QPlainTextEdit *area) const;
    // Carries the text of one area into the other, exactly as the first
    // holds it (unsaved edits included): an area still waiting for the card
    // takes it first, and the other is set only where its text differs.
    void copy(QPlainTextEdit *from, QPlainTextEdit *to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(int index);
    void changed(int index);

    std::array<QPlainTextEdit *, 2> m_areas;
    std::array<bool, 2> m_waiting{false, false};
    QString m_text;
    bool m_edited = false; // a filled area changed while the other waited
    int m_filling = -1;
};
