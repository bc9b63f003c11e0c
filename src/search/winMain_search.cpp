// The any-word search of the main window: the find field's Return, the
// search itself with the refill of the result list, and the search settings
// that the window keeps.

#include "mainwindow/winMain.h"

#include "app/App.h"
#include "app/StoreConnection.h"
#include "cardview/CardAreaLook.h"
#include "mainwindow/Pictures.h"
#include "platform/DataView.h"
#include "platform/Database.h"
#include "platform/Keys.h"
#include "platform/PictureCanvas.h"
#include "platform/WindowSplitter.h"
#include "search/ResultListModel.h"
#include "search/WordSearch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

namespace {

bool isTrue(const QString &value)
{
    return value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool winMain::cardTextFieldFind_KeyDown(const QString &key)
{
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code == KeyCode::Return || code == KeyCode::Enter) {
        mFindWords();
        cardTextFieldFind->setFocus();
        return true;
    }
    return false;
}

void winMain::mFindWords()
{
    App &app = App::instance();
    const bool ascending = p_searchResultsSortDirection != QStringLiteral("Descending");
    ResultListModel *rows = searchResultsModel();

    // Words, enabled columns and the statement; any store error leaves the
    // list empty, which is "nothing found".
    int found = 0;
    try {
        Database &db = StoreConnection::connected();
        const QStringList words = WordSearch::words(cardTextFieldFind->text());
        const QStringList columns = WordSearch::enabledColumns(db);
        const WordSearch::Statement statement =
            WordSearch::build(words, columns, {int(p_searchResultsSortWhichColumn), ascending});
        if (statement.sql.isEmpty()) {
            // Words but no column to look in: nothing can be found.
            rows->clear();
        } else {
            WordSearch::prepareWords(db, statement);
            Query query = db.select(statement.sql, statement.values);
            found = rows->fill(query, ascending);
        }
    } catch (const DatabaseError &) {
        rows->clear();
        found = 0;
    }

    if (found == 0) {
        ++m_cardViewEmptied;
        p_UI_fileName.clear();
        p_UI_size.clear();
        p_UI_path.clear();
        p_UI_creationDate.clear();
        p_UI_modificationDate.clear();
        p_UI_timeZone.clear();
        p_UI_secondsfromGMT.clear();
        p_UI_fileType.clear();
        p_UI_cardData.clear();
        for (QLabel *label : {LabelFilenameData, LabelSizeData, LabelNativepathData, LabelCreationDateData,
                              LabelModificationDateData, LabelTimeZoneData, LabelSecondsFromGMTData})
            label->setText(QString());
        cardDataTextAreaWrap->setPlainText(QString());
        cardDataTextAreaWrapNoWrap->setPlainText(QString());
        p_cardOriginalText.clear();
        p_cardNewText.clear();
        for (QPlainTextEdit *area : {cardDataTextAreaWrap, cardDataTextAreaWrapNoWrap}) {
            area->setEnabled(false);
            CardAreaLook::setBackground(area, CardAreaLook::LockedBackground);
        }
        app.p_cardDirtyTF = false;
        CanBtnSave->setEnabled(false);
        CanBtnSave->setBackdrop(Pictures::bmpSaveToHardDiskBorderG3_DISABLED());
        CanBtnSave->update();
        CanBtnExport->setEnabled(false);
        CanBtnExport->setBackdrop(Pictures::bmpTavrelExportBorderG3_DISABLED());
        CanBtnExport->update();
        CanBtnCardDelete->setEnabled(false);
        CanBtnCardDelete->setBackdrop(Pictures::bmpTrashCanLargerGreyBorderG3_DISABLED());
        CanBtnCardDelete->update();
        sliderCardNumber->setRange(0, 0);
        sliderCardNumber->setValue(0);
        sliderCardNumber->setEnabled(false);
        cardTextFieldFind->setEnabled(true);
        Label_statusLine->setText(QStringLiteral("No Cards Founds"));
        return;
    }

    if (!app.p_firstRun && WindowSplitterWest->Position() < p_WindowSplitterWestClosedPosition + 10) {
        WindowSplitterWest->setPosition(350);
        // The open pane shows the font-size slider beside the list, as after a drag.
        sliderFontSize->setVisible(true);
    }

    ListboxSearchResults->setListIndex(0);
    ListboxSearchResults->viewport()->update();
    ListboxSearchResults->scrollRowIntoView(0);

    app.p_cardRowID = rows->rowId(0);
    m_cardDisplaySelectedRowID();

    Label_statusLine->setText(QStringLiteral("Card 1 of ") + QString::number(found));
    CanBtnSave->setEnabled(true);
    CanBtnSave->update();
    CanBtnCardDelete->setEnabled(true);
    CanBtnCardDelete->update();

    sliderCardNumber->setRange(1, found);
    sliderCardNumber->setValue(1);
    sliderCardNumber->setEnabled(true);
    sliderCardNumberValueTextField->setText(QStringLiteral("Card ") + QString::number(sliderCardNumber->value())
                                            + QStringLiteral(" of ") + QString::number(sliderCardNumber->maximum()));
}

void winMain::m_loadParameters()
{
    const std::pair<QString, bool *> flags[] = {
        {QStringLiteral("searchFieldFileNameTF"), &p_searchFieldFileNameTF},
        {QStringLiteral("searchFieldCardDataTextTF"), &p_searchFieldCardDataTextTF},
        {QStringLiteral("searchFieldPathTF"), &p_searchFieldPathTF},
        {QStringLiteral("searchFieldCreationDateTF"), &p_searchFieldCreationDateTF},
        {QStringLiteral("searchFieldModificationDateTF"), &p_searchFieldModificationDateTF},
        {QStringLiteral("searchFieldTimeZoneTF"), &p_searchFieldTimeZoneTF},
        {QStringLiteral("searchFieldSecondsFromGMTTF"), &p_searchFieldSecondsFromGMTTF},
        {QStringLiteral("searchFieldCardDataHexTF"), &p_searchFieldCardDataHexTF},
    };
    try {
        Database &db = StoreConnection::connected();
        {
            Query q = db.select(QStringLiteral("select name, value from parameters;"));
            while (q.next()) {
                const QString name = q.text(QStringLiteral("name"));
                if (name.left(11).compare(QStringLiteral("searchField"), Qt::CaseInsensitive) != 0)
                    continue;
                for (const auto &[flagName, flag] : flags)
                    if (name.compare(flagName, Qt::CaseInsensitive) == 0)
                        *flag = isTrue(q.text(QStringLiteral("value")));
            }
        }
        Query q = db.select(
            QStringLiteral("select name, value from parameters where name = 'showScrubbingIndicatorTF';"));
        if (q.next())
            p_showScrubbingIndicatorTF = isTrue(q.text(QStringLiteral("value")));
    } catch (const DatabaseError &) {
        // The flags read so far keep their new values, the rest their old ones.
    }
}
