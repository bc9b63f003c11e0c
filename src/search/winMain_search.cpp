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
#include "platform/Dialogs.h"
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
    findWords();
}

bool winMain::findWords()
{
    App &app = App::instance();
    const bool ascending = p_searchResultsSortDirection != QStringLiteral("Descending");
    ResultListModel *rows = searchResultsModel();

    // Words, enabled columns and the statement. The search rules are read
    // only for words: listing every card needs none, so it still runs when
    // the rules cannot be read. A store error is told, then the search ends
    // in the nothing-found state.
    int found = 0;
    bool failed = false;
    try {
        Database &db = StoreConnection::connected();
        const QStringList words = WordSearch::words(cardTextFieldFind->text());
        const QStringList columns = words.isEmpty() ? QStringList() : WordSearch::enabledColumns(db);
        const WordSearch::Statement statement =
            WordSearch::build(words, columns, {int(p_searchResultsSortWhichColumn), ascending});
        if (statement.sql.isEmpty()) {
            // Words but no column to look in: nothing can be found.
            rows->clear();
        } else {
            WordSearch::prepareWords(db, statement);
            markStep("list");
            Query query = db.select(statement.sql, statement.values);
            // Listing every card: the last count gives the room it needs.
            found = rows->read(query, words.isEmpty() ? app.p_cardCount : 0);
            markStep("fill");
            rows->showRead(ascending);
        }
    } catch (const DatabaseError &error) {
        failed = true;
        reportStoreError(error);
        tellStoreErrors();
        rows->clear();
        found = 0;
    }

    if (found == 0) {
        ++m_cardViewEmptied;
        p_cardShownRowID = 0;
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
        markStep("");
        return !failed;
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
    // Save, Delete Card and Export come back from a nothing-found state:
    // enabled, and with their normal pictures in place of the disabled ones
    // (the card shown next has no unsaved edits). A picture the pointer or
    // the focus gave stays.
    const struct
    {
        PictureCanvas *button;
        const QPixmap *disabled;
        const QPixmap *normal;
    } buttons[] = {
        {CanBtnSave, Pictures::bmpSaveToHardDiskBorderG3_DISABLED(), Pictures::bmpSaveToHardDiskBorderG3()},
        {CanBtnCardDelete, Pictures::bmpTrashCanLargerGreyBorderG3_DISABLED(),
         Pictures::bmpTrashCanLargerGreyBorderG3()},
        {CanBtnExport, Pictures::bmpTavrelExportBorderG3_DISABLED(), Pictures::bmpTavrelExportG3()},
    };
    for (const auto &[button, disabled, normal] : buttons) {
        button->setEnabled(true);
        if (button->backdrop() == disabled)
            button->setBackdrop(normal);
        button->update();
    }

    sliderCardNumber->setRange(1, found);
    sliderCardNumber->setValue(1);
    sliderCardNumber->setEnabled(true);
    sliderCardNumberValueTextField->setText(QStringLiteral("Card ") + QString::number(sliderCardNumber->value())
                                            + QStringLiteral(" of ") + QString::number(sliderCardNumber->maximum()));
    markStep("");
    return true;
}

void winMain::reportStoreError(const DatabaseError &error)
{
    // No store at all (none opened, or its file gone before it was opened)
    // is not a damaged one; only the login opens a store.
    if (error.kind() == DatabaseErrorKind::Missing)
        return;
    const QString text = error.message().trimmed();
    if (!m_storeErrors.contains(text))
        m_storeErrors << text;
    if (m_storeErrorsHeld == 0)
        tellStoreErrors();
}

void winMain::tellStoreErrors()
{
    if (m_storeErrors.isEmpty())
        return;
    // SQLite's texts, each once.
    const QString text = QStringLiteral("The card store could not be read (%1). The store may be damaged.")
                             .arg(m_storeErrors.join(QStringLiteral("; ")));
    m_storeErrors.clear();
    Dialogs::message(this, text);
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
    if (!App::exists())
        return; // no store: the flags keep their values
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
    } catch (const DatabaseError &error) {
        // The flags read so far keep their new values, the rest their old ones.
        reportStoreError(error);
    }
}
