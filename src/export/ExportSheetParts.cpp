/*
 * Builds the export sheets' controls and short texts. Each make function creates a Qt control
 * parented to the sheet and hands it to placeControl with its name, geometry and edge locks. It
 * then sets the control's look through its font or palette. setFieldText, listedRowIds and
 * centreButtons work on controls and models that already exist, and exportFolderProblem turns a
 * folder check's result into the sentence that is shown.
 */
#include "export/ExportSheetParts.h"

#include "platform/ControlPlacement.h"
#include "platform/Sheet.h"
#include "shared/ResultListModel.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ExportSheetParts {

void setTextSize(QWidget *control, int size, bool bold)
{
    QFont font = control->font();
    // A size of 0 or less leaves the font's size as it is; only the bold flag is then applied.
    if (size > 0)
        font.setPixelSize(size);
    font.setBold(bold);
    control->setFont(font);
}

void setTextColour(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    // All three colour groups get the colour, so an inactive or disabled control keeps the same
    // text colour. WindowText colours a label's text and Text colours a field's text.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::Text, colour);
    }
    control->setPalette(palette);
}

QLabel *makeLabel(QWidget *sheet, const QString &name, const QString &text, const QRect &geometry,
                  EdgeLocks::Locks locks, Qt::Alignment alignment)
{
    auto *label = placeControl(new QLabel(text, sheet), name, geometry, locks);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QPushButton *makePushButton(QWidget *sheet, const QString &name, const QString &caption, const QRect &geometry,
                            EdgeLocks::Locks locks)
{
    auto *button = placeControl(new QPushButton(caption, sheet), name, geometry, locks);
    setTextSize(button, 12);
    Sheet::withoutDefaultHabits(button);
    return button;
}

QWidget *makeRectangle(QWidget *sheet, const QString &name, const QRect &geometry, const QColor &fill,
                       EdgeLocks::Locks locks)
{
    auto *rectangle = placeControl(new QWidget(sheet), name, geometry, locks);
    QPalette palette = rectangle->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Window, fill);
    rectangle->setPalette(palette);
    // Without auto-fill the palette's Window colour is never painted, and the rectangle stays
    // transparent.
    rectangle->setAutoFillBackground(true);
    return rectangle;
}

QString labelLines(const QString &text)
{
    return QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void setFieldText(QLineEdit *field, const QString &text, const std::function<void()> &changed)
{
    // The comparison must come before setText, because afterwards the texts always match. The
    // handler is called here only when the text was already the same.
    const bool unchanged = field->text() == text;
    field->setText(text);
    if (unchanged && changed)
        changed();
}

QList<qint64> listedRowIds(const ResultListModel *rows)
{
    QList<qint64> ids;
    // Reserved from rowCount once, so a long result list is not regrown row by row.
    ids.reserve(rows->rowCount());
    for (int row = 0; row < rows->rowCount(); ++row)
        ids << rows->rowId(row);
    return ids;
}

void centreButtons(const QWidget *sheet, QPushButton *first, QPushButton *second)
{
    if (!first || !second)
        return;
    // For example, a sheet 400 wide with buttons 80 and 100 wide spans 80+15+100=195, so left =
    // 200-97.5 = 102.5, truncated to 102. The second button goes to 102+80+15=197. Only x moves;
    // each button keeps its y.
    const int left = int(sheet->width() / 2.0 - (first->width() + 15 + second->width()) / 2.0);
    first->move(left, first->y());
    second->move(left + first->width() + 15, second->y());
}

QString exportFolderProblem(const QString &folder, const Paths::FolderCheck &check, bool existed)
{
    QString why = check.detail;
    // A recognised problem replaces the check's detail. Otherwise the detail stands, and it may be
    // empty.
    if (check.problem == Paths::FolderProblem::NotAFolder)
        why = QStringLiteral("%1 is a file, not a folder").arg(QDir::toNativeSeparators(check.path));
    else if (check.problem == Paths::FolderProblem::DiskFull)
        why = QStringLiteral("the disk is full");
    const QString shown = QDir::toNativeSeparators(folder);
    // The "cannot be written" sentence always ends in a full stop. The "could not be created"
    // sentence gets none, with or without a reason.
    if (existed)
        return QStringLiteral("The export folder cannot be written: %1").arg(shown)
            + (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(why));
    return QStringLiteral("The export folder could not be created: ") + shown
        + (why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
}

} // namespace ExportSheetParts
