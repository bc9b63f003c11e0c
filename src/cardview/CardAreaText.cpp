#include "cardview/CardAreaText.h"

#include "cardview/CardEdits.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

struct ProgramText
{
    const QPlainTextEdit *area = nullptr;
    const QString *text = nullptr;
};

ProgramText &programText()
{
    static ProgramText current;
    return current;
}

} // namespace

void setAreaTextFromProgram(QPlainTextEdit *area, const QString &text)
{
    // The text-change handling may set the text of an area itself (the
    // limit puts an accepted text back): the outer setting is kept.
    const ProgramText outer = programText();
    programText() = {area, &text};
    area->setPlainText(text);
    programText() = outer;
}

void replaceAreaSpanFromProgram(QPlainTextEdit *area, int from, int length, const QString &text,
                                const QString &whole)
{
    const ProgramText outer = programText();
    programText() = {area, &whole};
    QTextCursor cursor(area->document());
    cursor.setPosition(from);
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    area->document()->setUndoRedoEnabled(false);
    area->document()->setUndoRedoEnabled(true);
    programText() = outer;
}

const QString *textSetByProgram(const QPlainTextEdit *area)
{
    return programText().area == area ? programText().text : nullptr;
}

CardAreaText::CardAreaText(QPlainTextEdit *first, QPlainTextEdit *second, QObject *parent)
    : QObject(parent)
    , m_areas{first, second}
{
    for (int index = 0; index < 2; ++index) {
        m_areas[index]->installEventFilter(this);
        connect(m_areas[index], &QPlainTextEdit::textChanged, this, [this, index] { changed(index); });
    }
}

void CardAreaText::setText(const QString &text)
{
    m_text = text;
    m_edited = false;
    for (int index = 0; index < 2; ++index)
        m_waiting[index] = true;
    for (int index = 0; index < 2; ++index) {
        QPlainTextEdit *area = m_areas[index];
        if (m_waiting[index] && area->isVisibleTo(area->window()))
            fill(index);
    }
}

void CardAreaText::catchUp()
{
    for (int index = 0; index < 2; ++index) {
        if (m_waiting[index])
            fill(index);
    }
}

bool CardAreaText::isWaiting(const QPlainTextEdit *area) const
{
    return (area == m_areas[0] && m_waiting[0]) || (area == m_areas[1] && m_waiting[1]);
}

void CardAreaText::copy(QPlainTextEdit *from, QPlainTextEdit *to)
{
    const int source = from == m_areas[0] ? 0 : 1;
    const int target = 1 - source;
    if (m_waiting[source])
        fill(source);
    // The raw text keeps what the plain text would change (a no-break space
    // becomes a blank there, a line separator a line break).
    const QString text = from->document()->toRawText();
    if (m_waiting[target] || to->document()->toRawText() != text)
        to->setPlainText(text); // taken as set by other code: it stays
    m_text.clear();
}

bool CardAreaText::eventFilter(QObject *watched, QEvent *event)
{
    // Told as the area is made visible, before it can paint.
    if (event->type() == QEvent::ShowToParent) {
        for (int index = 0; index < 2; ++index) {
            if (watched == m_areas[index] && m_waiting[index])
                fill(index);
        }
    }
    return QObject::eventFilter(watched, event);
}

void CardAreaText::fill(int index)
{
    m_waiting[index] = false;
    QPlainTextEdit *const other = m_areas[1 - index];
    // An edit of the other area is carried over character for character.
    const QString text = m_edited && !m_waiting[1 - index] ? CardEdits::textOf(other->document()) : m_text;
    if (!m_waiting[1 - index])
        m_text.clear(); // the last copy is placed: hold no reference to it
    m_filling = index;
    setAreaTextFromProgram(m_areas[index], text);
    m_filling = -1;
}

void CardAreaText::changed(int index)
{
    if (index == m_filling)
        return;
    if (m_waiting[index])
        m_waiting[index] = false; // set by other code: that text stays
    else if (m_waiting[1 - index])
        m_edited = true;
}
