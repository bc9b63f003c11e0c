#pragma once

#include "platform/EdgeLocks.h"
#include "platform/Paths.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ResultListModel;

// Plain helpers of the export sheets and the overwrite confirmation: labels,
// buttons and rectangles, a field's text set from code, the listed cards
// taken at Export, and a pair of buttons kept centred. What the two export
// sheets do alike is ExportSheet.
namespace ExportSheetParts {

// Text sizes in design points are used as pixels, like the geometry; 0
// keeps the system font's size.
void setTextSize(QWidget *control, int size, bool bold = false);
// The same text colour enabled and disabled: the colour is the control's look.
void setTextColour(QWidget *control, const QColor &colour);

QLabel *makeLabel(QWidget *sheet, const QString &name, const QString &text, const QRect &geometry,
                  EdgeLocks::Locks locks, Qt::Alignment alignment = Qt::AlignLeft);
// A push button in text size 12 that never acts as the dialog's default:
// Return, Enter and Esc are the sheet's own keys.
QPushButton *makePushButton(QWidget *sheet, const QString &name, const QString &caption, const QRect &geometry,
                            EdgeLocks::Locks locks);

// A rectangle filled with one colour, with no border.
QWidget *makeRectangle(QWidget *sheet, const QString &name, const QRect &geometry, const QColor &fill,
                       EdgeLocks::Locks locks);

// A label text whose lines end in carriage returns, as a label shows it: Qt
// draws a lone carriage return as a blank, so each becomes a line break.
QString labelLines(const QString &text);

// Sets a field's text from code; its change handler runs also when the text
// is unchanged, as it would for any change made by code (Qt is silent then).
void setFieldText(QLineEdit *field, const QString &text, const std::function<void()> &changed);

// The row ids of the main window's result list, in list order: a listed run
// takes them once, at Export, and never reads the list again.
QList<qint64> listedRowIds(const ResultListModel *rows);

// Why the export folder cannot take the export's files, as the check that
// made or looked at it found: "The export folder cannot be written: <folder>
// (<why>)." where it was there already (a folder), else "The export folder
// could not be created: <folder>", with why where it is known.
QString exportFolderProblem(const QString &folder, const Paths::FolderCheck &check, bool existed);

// Keeps two buttons side by side, 15 apart, centred on the sheet's width.
void centreButtons(const QWidget *sheet, QPushButton *first, QPushButton *second);

} // namespace ExportSheetParts
