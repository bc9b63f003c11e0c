#pragma once

#include "platform/EdgeLocks.h"

#include <QRect>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// What the deletion and compaction sheets share.
namespace UpkeepSheets {

// A one-line label in the system font, not selectable.
QLabel *makeLabel(QWidget *sheet, const QString &name, const QString &text, const QRect &place,
                  Qt::Alignment alignment, EdgeLocks::Locks locks);
// A push button that Return and Enter never press by themselves: the
// sheets' own keys decide.
QPushButton *makeButton(QWidget *sheet, const QString &name, const QString &caption, const QRect &place,
                        EdgeLocks::Locks locks);
// Locks both card text areas of the main window until the next card is
// shown (the display unlocks them), so that the text of a card that has
// gone can never be edited under another card's id.
void lockCardAreas(QPlainTextEdit *wrap, QPlainTextEdit *noWrap);

} // namespace UpkeepSheets
