#include "ByteNamedFolder.h"
#include "HeldWriteLock.h"
#include "ImportWindowFixture.h"
#include "OtherProgramLock.h"
#include "QuotaVfs.h"
#include "SearchWait.h"

#include "cardview/CardDisplay.h"
#include "cardview/CardText.h"

#include "fonts/FontPane.h"
#include "platform/DataView.h"
#include "platform/Keys.h"
#include "platform/PictureCanvas.h"
#include "search/SearchPane.h"
#include "shared/ResultListModel.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace {

// A drag entering, moving over and dropped on a control; true when the
// control took each.
bool dropOn(QWidget *target, const QMimeData &mime)
{
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
}

bool dropFiles(QWidget *target, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    return dropOn(target, mime);
}

} // namespace

// The window's handling of the import's messages, the commands and the drops.
class ImportWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ImportWindowFixture> m_import;
    QList<Dialogs::OpenFilesRequest> m_requests;
    QList<QStringList> m_answers; // the dialog's answers, in turn; none left: Cancel
    QStringList m_details;        // the details of each message, beside its text in the store's messages

    winMain *window() { return m_import->window; }
    ResultListModel *rows() { return window()->searchResultsModel(); }

    void answerDialogs()
    {
        Dialogs::Answerer answerer;
        answerer.messageWithDetails = [this](const QString &text, const QString &details) {
            m_import->store->messages << text;
            m_details << details;
        };
        answerer.openFiles = [this](const Dialogs::OpenFilesRequest &request) {
            m_requests << request;
            return m_answers.isEmpty() ? QStringList() : m_answers.takeFirst();
        };
        Dialogs::setAnswerer(answerer);
    }

    // Shows a text card, so that the card areas take drops and keys.
    void showTextCard()
    {
        const qint64 id = m_import->store->addCard(QStringLiteral("shown.txt"), QStringLiteral("/p/shown.txt"), "shown");
        window()->mFindWords();
        QVERIFY(waitForSearch(*window()));
        m_import->app().cardState().setCurrentRowId(id);
        window()->m_cardDisplaySelectedRowID();
        QVERIFY(waitForCardShown(window()));
        QVERIFY(window()->cardDataTextAreaWrap->isEnabled());
    }

    // The import's summary is on the banner: it begins with how many files
    // were not imported and why (or, where there is no room, how many), and
    // does not read as complete. Where the banner cannot hold it with its
    // names whole, a message says the whole.
    void verifyOutcomeTold(const QString &count, const QString &lead, const QString &names)
    {
        const QString banner = window()->bannerMessage();
        QVERIFY(window()->CanvasBanner->isVisibleTo(window()));
        QVERIFY2(banner.startsWith(lead + QStringLiteral("\r\n\r\n"))
                     || banner.startsWith(count + QStringLiteral("\r\n\r\n")),
                 qPrintable(banner));
        QVERIFY2(banner.endsWith(QStringLiteral("\r\n\r\nClick me to close.")), qPrintable(banner));
        QVERIFY2(!banner.contains(QStringLiteral("complete"), Qt::CaseInsensitive), qPrintable(banner));
        // Assistive technology reads the summary whole while it shows.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(window()->CanvasBanner);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::StaticText);
        QCOMPARE(face->text(QAccessible::Name), QString(banner).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        if (window()->bannerHoldsWhole(banner) && banner.contains(QStringLiteral("Not imported: "))) {
            QVERIFY(m_import->store->messages.isEmpty());
        } else {
            QTRY_COMPARE(m_import->store->messages, QStringList{lead + QStringLiteral("\r\n\r\n") + names});
        }
    }

private slots:
    void initTestCase()
    {
        m_import = std::make_unique<ImportWindowFixture>();
        QVERIFY(m_import->ok());
        answerDialogs();
    }

    void cleanupTestCase() { m_import.reset(); }

    void init()
    {
        m_import->store->removeAllCards();
        window()->searchPane()->setSortOrder(0, QStringLiteral("Ascending"));
        window()->mFindWords();
        QVERIFY(waitForSearch(*window()));
        QVERIFY(waitForCardShown(window()));
        m_import->messages.clear();
        m_requests.clear();
        m_answers.clear();
        m_import->store->messages.clear();
        m_details.clear();
        m_import->importer()->setStepMilliseconds(Importer::DefaultStepMilliseconds);
    }

    // New cards go to the end of the list whatever its order, numbered on;
    // the last is selected and shown, with the slider and status line.
    void threeFilesJoinAListSortedByPathDescending()
    {
        for (int i = 1; i <= 5; ++i)
            m_import->store->addCard(QStringLiteral("n%1.txt").arg(i), QStringLiteral("/p/%1").arg(i), "x");
        window()->searchPane()->setSortOrder(3, QStringLiteral("Descending"));
        window()->mFindWords();
        QVERIFY(waitForSearch(*window()));
        QVERIFY(waitForCardShown(window()));
        QCOMPARE(rows()->cell(0, 1), QStringLiteral("5"));
        ImportFiles files;
        const QStringList paths{files.file(QStringLiteral("a.txt"), "a"), files.file(QStringLiteral("b.txt"), "b"),
                                files.file(QStringLiteral("c.txt"), "c")};

        m_import->run(paths);
        QVERIFY(m_import->waitForImport());

        QCOMPARE(rows()->rowCount(), 8);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows()->cell(5 + i, 1), QString::number(6 + i));
            QCOMPARE(rows()->cell(5 + i, 2), QStringList({"a.txt", "b.txt", "c.txt"}).at(i));
            QCOMPARE(rows()->cell(5 + i, 3), paths.at(i));
        }
        QCOMPARE(window()->ListboxSearchResults->ListIndex(), 7);
        QCOMPARE(m_import->app().cardState().currentRowId(), rows()->rowId(7));
        QCOMPARE(window()->LabelFilenameData->text(), QStringLiteral("c.txt"));
        QCOMPARE(window()->cardDataTextAreaWrap->toPlainText(), QStringLiteral("c"));
        QCOMPARE(window()->sliderCardNumber->maximum(), 8);
        QCOMPARE(window()->sliderCardNumber->value(), 8);
        QCOMPARE(window()->Label_statusLine->text(), QStringLiteral("Card 8 of 8"));
        QCOMPARE(window()->focusWidget(), window()->ListboxSearchResults);
        QVERIFY(window()->CanvasBanner->isVisible());
        QVERIFY(window()->bannerMessage().endsWith(QStringLiteral("Import complete. Click me to close.")));
    }

    // Several cards in one delivery each get their own row, from the name
    // and path their messages carry.
    void oneDeliveryOfSeveralCards()
    {
        const qint64 first = m_import->store->addCard(QStringLiteral("one.txt"), QStringLiteral("/p/one"), "1");
        const qint64 second = m_import->store->addCard(QStringLiteral("two.txt"), QStringLiteral("/p/two"), "2");
        const int before = rows()->rowCount();
        const QString empty;
        const auto added = [](qint64 rowId, const QString &name, const QString &path) {
            return QVariant::fromValue(Importer::AddedCard{rowId, name, path});
        };
        window()->importer()->Thread_ImportFiles_UserInterfaceUpdate(
            {{QStringLiteral("addCardToListboxSearchResults"), added(first, "one.txt", "/p/one")},
             {QStringLiteral("ReadLatestSliderCardValues"), empty},
             {QStringLiteral("addCardToListboxSearchResults"), added(second, "two.txt", "/p/two")},
             {QStringLiteral("ReadLatestSliderCardValues"), empty},
             {QStringLiteral("UpdateStatusLine"), QStringLiteral("Displaying two.txt")}});

        QCOMPARE(rows()->rowCount(), before + 2);
        QCOMPARE(rows()->rowId(before), first);
        QCOMPARE(rows()->cell(before, 1), QString::number(before + 1));
        QCOMPARE(rows()->cell(before, 2), QStringLiteral("one.txt"));
        QCOMPARE(rows()->rowId(before + 1), second);
        QCOMPARE(rows()->cell(before + 1, 1), QString::number(before + 2));
        QCOMPARE(rows()->cell(before + 1, 3), QStringLiteral("/p/two"));
        QCOMPARE(window()->ListboxSearchResults->ListIndex(), before + 1);
        QCOMPARE(window()->sliderCardNumber->maximum(), before + 2);
        QCOMPARE(window()->sliderCardNumber->value(), before + 2);
        QCOMPARE(window()->Label_statusLine->text(), QStringLiteral("Displaying two.txt"));
    }

    void aBlankBannerKeepsTheText()
    {
        PictureCanvas *banner = window()->CanvasBanner;
        banner->setVisible(false);
        window()->setBannerMessage(QStringLiteral("kept"));
        Importer *importer = window()->importer();
        importer->Thread_ImportFiles_UserInterfaceUpdate({{QStringLiteral("BannerMessage"), QStringLiteral(" \t ")}});
        QCOMPARE(window()->bannerMessage(), QStringLiteral("kept"));
        QVERIFY(!banner->isVisible());
        importer->Thread_ImportFiles_UserInterfaceUpdate({{QStringLiteral("bannermessage"), QStringLiteral("new")}});
        QCOMPARE(window()->bannerMessage(), QStringLiteral("new"));
        QVERIFY(banner->isVisible());
        importer->Thread_ImportFiles_UserInterfaceUpdate({{QStringLiteral("BannerMessage"), QString()}});
        QCOMPARE(window()->bannerMessage(), QStringLiteral("new"));
        QVERIFY(banner->isVisible());
    }

    void theLastLineOfAnEmptyListChangesNothing()
    {
        QCOMPARE(rows()->rowCount(), 0);
        window()->Label_statusLine->setText(QStringLiteral("unchanged"));
        m_import->app().cardState().setCurrentRowId(42);
        window()->importer()->Thread_ImportFiles_UserInterfaceUpdate({{QStringLiteral("gotoLastLine"), QString()}});
        QCOMPARE(window()->Label_statusLine->text(), QStringLiteral("unchanged"));
        QCOMPARE(m_import->app().cardState().currentRowId(), 42);
        QVERIFY(!window()->Thread_CardDisplayRequestedID->isRunning());
    }

    void theDialogQueuesTheChosenFiles()
    {
        const QString documents = QDir(m_import->store->m_home.path()).filePath(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(documents));
        ImportFiles files;
        const QStringList chosen{files.file(QStringLiteral("z.txt"), "z"), files.file(QStringLiteral("y.bin"), "y"),
                                 files.file(QStringLiteral("x.txt"), "x")};
        m_answers << chosen;
        window()->_FileImport_Action();
        QVERIFY(m_import->waitForImport());

        QCOMPARE(m_requests.size(), 1);
        const Dialogs::OpenFilesRequest &request = m_requests.first();
        QCOMPARE(request.title, QStringLiteral("Select Files"));
        QCOMPARE(request.actionButton, QStringLiteral("Select Files"));
        QCOMPARE(request.cancelButton, QStringLiteral("Cancel"));
        QCOMPARE(request.prompt, QStringLiteral("Select one or more files"));
        QCOMPARE(request.startFolder, documents);
        QCOMPARE(m_import->app().importFileFolderItems(), chosen);
        QCOMPARE(m_import->cardNames(), QStringList({"z.txt", "y.bin", "x.txt"}));

        // Cancelled: the queue is emptied and nothing runs.
        window()->_FileImport_Action();
        QVERIFY(m_import->app().importFileFolderItems().isEmpty());
        QVERIFY(!window()->Thread_ImportFiles->isRunning());
        QCOMPARE(m_import->cardCount(), 3);

        // With no Documents folder the dialog opens in the home folder.
        QVERIFY(QDir().rmdir(documents));
        window()->_FileImport_Action();
        QCOMPARE(m_requests.last().startFolder, m_import->store->m_home.path());
    }

    // During a run the dialog and drops add their entries behind those not
    // imported yet, also once the run's walk is over; a cancelled dialog
    // leaves the run alone. Each entry is imported once.
    void commandsAndDropsDuringARun()
    {
        ImportFiles files;
        QStringList first;
        for (int i = 0; i < 200; ++i)
            first << files.file(QStringLiteral("run%1.txt").arg(i, 3, 10, QLatin1Char('0')), "r");
        const QStringList chosen{files.file(QStringLiteral("chosen1.txt"), "c"),
                                 files.file(QStringLiteral("chosen2.txt"), "c")};
        const QStringList dropped{files.file(QStringLiteral("dropped.txt"), "d")};
        const QStringList late{files.file(QStringLiteral("late.txt"), "l")};
        m_import->importer()->setStepMilliseconds(0); // one entry a step
        // Dropped once the run's walk is over, at its end messages.
        bool lateDropped = false;
        QObject scope; // the connection ends with this test, also when it fails
        connect(window()->Thread_ImportFiles, &CooperativeThread::userInterfaceUpdate, &scope,
                    [&](const QList<UpdateMessage> &delivery) {
                        for (const UpdateMessage &message : delivery) {
                            if (message.is(QStringLiteral("gotoLastLine")) && !lateDropped) {
                                lateDropped = true;
                                dropFiles(window()->cardDataGroupBoxFileInfo, late);
                            }
                        }
                    });

        dropFiles(window()->cardDataGroupBoxFileInfo, first);
        QVERIFY(window()->Thread_ImportFiles->isRunning());
        QVERIFY(QTest::qWaitFor([this] { return m_import->cardCount() >= 3; }, StateWaitMs));
        // Each new card replaces the one shown: no edit is begun meanwhile.
        QVERIFY(window()->cardDataTextAreaWrap->isReadOnly());
        QVERIFY(window()->cardDataTextAreaWrapNoWrap->isReadOnly());
        m_answers << chosen;
        window()->importer()->m_filesImport();
        window()->importer()->m_filesImport(); // cancelled
        dropFiles(window()->ListboxSearchResults->viewport(), dropped);
        QVERIFY(m_import->waitForImport());

        QVERIFY(lateDropped);
        QStringList expected;
        for (const QString &path : first + chosen + dropped + late)
            expected << QFileInfo(path).fileName();
        QCOMPARE(m_import->cardNames(), expected);
        QCOMPARE(m_import->app().importFileFolderItems(), first + chosen + dropped + late);
        QCOMPARE(m_import->app().cardCount(), expected.size());
        QCOMPARE(rows()->rowCount(), expected.size());
    }

    void twoFilesAndAFolderDroppedOnEachControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("wrapping card text") << "cardDataTextAreaWrap";
        QTest::newRow("card text without wrap") << "cardDataTextAreaWrapNoWrap";
        QTest::newRow("file-information panel") << "cardDataGroupBoxFileInfo";
        QTest::newRow("result list") << "ListboxSearchResults";
        QTest::newRow("summary banner over the card text") << "CanvasBanner";
    }

    void twoFilesAndAFolderDroppedOnEachControl()
    {
        QFETCH(QString, control);
        showTextCard();
        QWidget *target = window()->findChild<QWidget *>(control);
        QVERIFY(target);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
            target = area->viewport();
        if (target == window()->CanvasBanner) {
            window()->setBannerMessage(QStringLiteral("Import ended: 1 of 2 files not imported.\r\n\r\nClick me to close."));
            window()->CanvasBanner->setVisible(true);
        }
        ImportFiles files;
        const QStringList paths{files.file(QStringLiteral("second.txt"), "2"), files.file(QStringLiteral("first.bin"), "1"),
                                files.folder(QStringLiteral("Album"))};

        QVERIFY(dropFiles(target, paths));
        QVERIFY(m_import->waitForImport());

        QCOMPARE(m_import->app().importFileFolderItems(), paths);
        QCOMPARE(m_import->cardNames(),
                 QStringList({"shown.txt", "second.txt", "first.bin", "Album (This is considered a Folder) "}));
        QCOMPARE(window()->cardDataTextAreaWrap->toPlainText(), window()->cardOriginalText());
    }

    // A binary card's area is disabled, and Qt gives a disabled control no
    // drag: its parent takes the drop over its place, and the file imports.
    void aDropOnTheAreaOfABinaryCardImports()
    {
        const qint64 id = m_import->store->addCard(QStringLiteral("b.bin"), QStringLiteral("/p/b.bin"), {},
                                                   QStringLiteral("Binary"));
        m_import->store->db().execute(QStringLiteral("UPDATE cards SET cardDataHex = '00FF' WHERE rowID = ?;"), {id});
        window()->mFindWords();
        QVERIFY(waitForSearch(*window()));
        m_import->app().cardState().setCurrentRowId(id);
        window()->m_cardDisplaySelectedRowID();
        QVERIFY(waitForCardShown(window()));
        QPlainTextEdit *area = window()->cardDataTextAreaWrap->isVisible() ? window()->cardDataTextAreaWrap
                                                                           : window()->cardDataTextAreaWrapNoWrap;
        QVERIFY(!area->isEnabled());
        QWidget *parent = area->parentWidget();
        QVERIFY(!area->viewport()->acceptDrops() && parent->acceptDrops());

        ImportFiles files;
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(files.file(QStringLiteral("dropped.txt"), "d"))});
        const QPoint at = area->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(parent, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(parent, &drop);
        QVERIFY(m_import->waitForImport());
        QCOMPARE(m_import->cardNames(), (QStringList{"b.bin", "dropped.txt"}));
    }

    // A name that is not UTF-8 (as a file manager's drop and the file
    // dialog give it) is stored as its bytes, the path too, and the card
    // holds the file's content.
    void aNameThatIsNotUtf8ImportsAsItsBytes()
    {
        ByteNamedFolder files;
        const QString dropped = files.file("bad\xFF\xFE.txt", "dropped");
        const QString chosen = files.file("caf\xE9.txt", "chosen");
        QVERIFY(!dropped.isEmpty() && !chosen.isEmpty());

        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), "file://" + NativeName::encode(dropped).toPercentEncoding("/") + "\r\n");
        dropOn(window()->cardDataGroupBoxFileInfo, mime);
        QVERIFY(m_import->waitForImport());
        // The dialog answers as Qt decodes names: a replacement mark for each byte.
        m_answers << QStringList{QString::fromUtf8(NativeName::encode(chosen))};
        window()->_FileImport_Action();
        QVERIFY(m_import->waitForImport());

        Query q = m_import->store->db().select(
            QStringLiteral("SELECT hex(p_fileName), hex(p_path), cardDataText FROM cards ORDER BY rowID;"));
        for (const QString &path : {dropped, chosen}) {
            QVERIFY(q.next());
            const QByteArray bytes = NativeName::encode(path);
            QCOMPARE(q.text(0).toLatin1(), bytes.mid(bytes.lastIndexOf('/') + 1).toHex().toUpper());
            QCOMPARE(q.text(1).toLatin1(), bytes.toHex().toUpper());
            QCOMPARE(q.bytes(2), ByteNamedFolder::read(path));
        }
        QVERIFY(!q.next());
        QVERIFY(m_import->store->messages.isEmpty());
    }

    // A drop of text finds no file: it changes nothing (no run, no banner),
    // and the text area does not take the text.
    void aTextDropChangesNothing()
    {
        showTextCard();
        for (QWidget *target : {window()->cardDataTextAreaWrap->viewport(),
                                static_cast<QWidget *>(window()->cardDataGroupBoxFileInfo)}) {
            m_import->app().setImportFileFolderItems(QStringList{QStringLiteral("/earlier/entry")});
            m_import->messages.clear();
            const bool bannerShown = window()->CanvasBanner->isVisibleTo(window());
            QMimeData mime;
            mime.setText(QStringLiteral("dropped words"));
            dropOn(target, mime);
            QVERIFY(!window()->Thread_ImportFiles->isRunning());
            QVERIFY(m_import->waitForImport());
            QCOMPARE(m_import->app().importFileFolderItems(), QStringList{QStringLiteral("/earlier/entry")});
            QVERIFY(m_import->messages.isEmpty());
            QCOMPARE(window()->CanvasBanner->isVisibleTo(window()), bannerShown);
            QCOMPARE(m_import->cardCount(), 1);
            QCOMPARE(window()->cardDataTextAreaWrap->toPlainText(), QStringLiteral("shown"));
            QCOMPARE(window()->cardNewText(), QStringLiteral("shown"));
        }
        m_import->app().setImportFileFolderItems({});
    }

    void aDropWithUnsavedChangesIsRefused()
    {
        showTextCard();
        ImportFiles files;
        m_import->app().setImportFileFolderItems(QStringList{QStringLiteral("/earlier/entry")});
        m_import->app().cardState().setDirty(true);
        dropFiles(window()->cardDataTextAreaWrap->viewport(), {files.file(QStringLiteral("new.txt"), "n")});
        m_import->app().cardState().setDirty(false);

        QCOMPARE(m_import->store->messages, QStringList{QStringLiteral("ESC (Escape) to save or discard changes first.")});
        QVERIFY(!window()->Thread_ImportFiles->isRunning());
        QCOMPARE(m_import->app().importFileFolderItems(), QStringList{QStringLiteral("/earlier/entry")});
        QCOMPARE(m_import->cardCount(), 1);
    }

    void theImportButtonsKeysAndClick_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("wrap");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("Return") << int(Qt::Key_Return) << "True" << "CanBtnImport" << 1;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << "True" << "CanBtnImport" << 1;
        QTest::newRow("Up") << int(Qt::Key_Up) << "True" << "CanBtnImport" << 0;
        QTest::newRow("Down, wrapping") << int(Qt::Key_Down) << "True" << "cardDataTextAreaWrap" << 0;
        QTest::newRow("Down, not wrapping") << int(Qt::Key_Down) << "False" << "cardDataTextAreaWrapNoWrap" << 0;
        QTest::newRow("Left") << int(Qt::Key_Left) << "True" << "CanBtnSave" << 0;
        QTest::newRow("Right") << int(Qt::Key_Right) << "True" << "CanBtnExport" << 0;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << "True" << "CanBtnCardAdd" << 0;
    }

    void theImportButtonsKeysAndClick()
    {
        QFETCH(int, key);
        QFETCH(QString, wrap);
        QFETCH(QString, focused);
        QFETCH(int, dialogs);
        showTextCard();
        window()->setWrapText(wrap);
        window()->fontPane()->Timer_SetFontSize_Action(); // shows the area of the wrap mode
        window()->CanBtnImport->setFocus();
        QTest::keyClick(window()->CanBtnImport, Qt::Key(key));
        window()->setWrapText(QStringLiteral("True"));
        window()->fontPane()->Timer_SetFontSize_Action();

        QCOMPARE(window()->focusWidget()->objectName(), focused);
        QCOMPARE(m_requests.size(), dialogs);
        QVERIFY(!window()->importer()->CanBtnImport_KeyDown(QString(QChar(KeyCode::Tab))));

        // A click takes the focus and opens the dialog.
        window()->cardTextFieldFind->setFocus();
        QTest::mousePress(window()->CanBtnImport, Qt::LeftButton);
        QCOMPARE(window()->focusWidget(), window()->CanBtnImport);
        QCOMPARE(m_requests.size(), dialogs + 1);
    }

    // The last card shown has a line too long to edit: its read-only notice
    // never takes the place of the import's summary, which begins with how
    // many files were not imported and why, and does not read as complete.
    void anImportsOutcomeStaysOverTheReadOnlyNotice_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("names");
        // "long…" a file with a line too long to edit, "large…" one of 5 MB
        // (stored over a connection of its own), "link…" a link to nothing.
        QTest::newRow("disk full")
            << "full" << QStringList{"long1.txt", "long2.txt", "large.bin", "after.txt"}
            << QStringList{"shown.txt", "long1.txt", "long2.txt"} << "Import stopped: 2 of 4 files not imported."
            << "Import stopped: 2 of 4 files not imported.\r\nCannot write to disk. The disk is full."
            << "Not imported: large.bin (not saved), after.txt.";
        QTest::newRow("another program holds the store")
            << "busy" << QStringList{"b1.txt", "b2.txt", "b3.txt"} << QStringList{"shown.txt"}
            << "Import stopped: 3 of 3 files not imported."
            << "Import stopped: 3 of 3 files not imported.\r\nAnother program is using the card store."
            << "Not imported: b1.txt, b2.txt, b3.txt.";
        QTest::newRow("a dangling link last")
            << "" << QStringList{"long1.txt", "link.txt"} << QStringList{"shown.txt", "long1.txt"}
            << "Import ended: 1 of 2 files not imported."
            << "Import ended: 1 of 2 files not imported (1 not found)." << "Not imported: link.txt (not found).";
    }

    void anImportsOutcomeStaysOverTheReadOnlyNotice()
    {
        QFETCH(QString, store);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, cards);
        QFETCH(QString, count);
        QFETCH(QString, lead);
        QFETCH(QString, names);
        const QByteArray longLine = QByteArray(CardText::EditableLineLength + 1, 'x') + "\n";
        // The card shown before the import has a long line too.
        m_import->store->addCard(QStringLiteral("shown.txt"), QStringLiteral("/p/shown.txt"), longLine);
        window()->mFindWords();
        QVERIFY(waitForSearch(*window()));
        QVERIFY(waitForCardShown(window()));
        m_import->store->messages.clear();
        ImportFiles files;
        QStringList paths;
        for (const QString &name : entries) {
            if (name.startsWith(QLatin1String("long")))
                paths << files.file(name, longLine);
            else if (name.startsWith(QLatin1String("large")))
                paths << files.file(name, patternBytes(5 * 1024 * 1024, 3));
            else if (name.startsWith(QLatin1String("link")))
                paths << (QFile::link(files.path(QStringLiteral("nowhere")), files.path(name)) ? files.path(name)
                                                                                          : QString());
            else
                paths << files.file(name, name.toUtf8());
            QVERIFY(!paths.last().isEmpty());
        }

        bool ended = false;
        {
            // Connections made from now on find the disk full; the store's own keeps its room.
            std::unique_ptr<QuotaVfs> full;
            std::unique_ptr<HeldWriteLock> lock;
            if (store == QLatin1String("full"))
                full = std::make_unique<QuotaVfs>(0);
            if (store == QLatin1String("busy")) {
                lock = std::make_unique<HeldWriteLock>(m_import->store->db());
                QVERIFY(lock->held);
            }
            m_import->run(paths);
            ended = m_import->waitForImport();
        }
        QVERIFY(ended);

        QCOMPARE(m_import->cardNames(), cards);
        QVERIFY(window()->cardDisplay()->cardShownInRows());
        verifyOutcomeTold(count, lead, names);
        if (QTest::currentTestFailed())
            return;

        // As the summary is closed, the notice of the card shown takes its
        // place; closed in turn, it goes.
        QTest::mouseClick(window()->CanvasBanner, Qt::LeftButton);
        QVERIFY(window()->CanvasBanner->isVisibleTo(window()));
        QCOMPARE(window()->bannerMessage(), CardText::rowsBanner());
        QTest::mouseClick(window()->CanvasBanner, Qt::LeftButton);
        QVERIFY(!window()->CanvasBanner->isVisibleTo(window()));
        QVERIFY(window()->cardDisplay()->cardShownInRows());
    }

    // A name of 229 characters, in a window of the design size: the banner
    // shows the summary whole, its name whole or left out; what it leaves
    // out of what was not imported, a message says.
    void aLongNameLeavesTheSummaryWhole()
    {
        window()->resizeContent(winMain::DesignWidth, winMain::DesignHeight);
        const QString name = QString(225, QLatin1Char('n')) + QStringLiteral(".txt");
        ImportFiles files;
        m_import->run({files.file(QStringLiteral("a.txt"), "a"), files.file(name, "n")});
        QVERIFY(m_import->waitForImport());
        const QString banner = window()->bannerMessage();
        QVERIFY2(banner.endsWith(QStringLiteral("Import complete. Click me to close.")), qPrintable(banner));
        QVERIFY2(window()->bannerHoldsWhole(banner), qPrintable(banner));
        QVERIFY(m_import->store->messages.isEmpty());

        QVERIFY(QFile::remove(files.path(name)));
        m_import->run({files.path(name), files.file(QStringLiteral("b.txt"), "b")});
        QVERIFY(m_import->waitForImport());
        verifyOutcomeTold(QStringLiteral("Import ended: 1 of 2 files not imported."),
                          QStringLiteral("Import ended: 1 of 2 files not imported (1 not found)."),
                          QStringLiteral("Not imported: ") + name + QStringLiteral(" (not found)."));
    }

    // Another program holds the store's whole lock, with a change of its
    // own under way: a drop is told once, in the import's words (on the
    // banner, and in a message only where more files were dropped than the
    // banner names), and changes nothing: no card, and the list, the card
    // shown and the status line stay as they were. Once the lock has gone,
    // the same drop imports.
    void aDropWhileAnotherProgramHoldsTheStoreIsToldOnce_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("large"); // each stored in a step of its own, over a connection of its own
        QTest::addColumn<bool>("whole"); // the whole lock; else the write lock, under which the store is read
        QTest::newRow("three files") << 3 << false << true;
        QTest::newRow("21 files") << 21 << false << true;
        QTest::newRow("three files, a write lock") << 3 << false << false;
        QTest::newRow("three large files, a write lock") << 3 << true << false;
    }

    void aDropWhileAnotherProgramHoldsTheStoreIsToldOnce()
    {
        QFETCH(int, files);
        QFETCH(bool, large);
        QFETCH(bool, whole);
        QStringList cards;
        for (int i = 1; i <= 3; ++i) {
            cards << QStringLiteral("n%1.txt").arg(i);
            m_import->store->addCard(cards.last(), QStringLiteral("/p/%1").arg(i), cards.last().toUtf8());
        }
        window()->mFindWords();
        QVERIFY(waitForSearch(*window()));
        QVERIFY(waitForCardShown(window()));
        const int selected = window()->ListboxSearchResults->ListIndex();
        QVERIFY(selected < 2); // not the last row
        const qint64 shown = m_import->app().cardState().currentRowId();
        const QString status = window()->Label_statusLine->text();
        const QString text = window()->cardDataTextAreaWrap->toPlainText();
        const qint64 counted = m_import->app().cardCount();
        ImportFiles importFiles;
        QStringList paths;
        QStringList names;
        for (int i = 1; i <= files; ++i) {
            names << QStringLiteral("c%1.h").arg(i, 2, 10, QLatin1Char('0'));
            paths << (large ? importFiles.sparseFile(names.last(), 5 * 1024 * 1024) : importFiles.file(names.last(), "c"));
        }
        m_import->store->messages.clear();
        m_details.clear();

        bool ended = false;
        {
            // Another program, waited for briefly with the usual busy timeout.
            OtherProgramLock lock(m_import->store->db().databaseFile(), m_import->app().databaseKey(),
                                  "UPDATE cards SET p_fileName = 'changed';",
                                  whole ? OtherProgramLock::Hold::Whole : OtherProgramLock::Hold::Write);
            QVERIFY(lock.held);
            dropFiles(window()->cardDataGroupBoxFileInfo, paths);
            ended = m_import->waitForImport();
        }
        QVERIFY(ended);
        // The banner holds the whole summary, or at least the count.
        const QString count = QStringLiteral("Import stopped: %1 of %1 files not imported.").arg(files);
        const QString lead = count + QStringLiteral("\r\nAnother program is using the card store.");
        const QString banner = window()->bannerMessage();
        QVERIFY2(banner.startsWith(lead + QStringLiteral("\r\n\r\n"))
                     || banner.startsWith(count + QStringLiteral("\r\n\r\n")),
                 qPrintable(banner));
        const bool bannerNamesAll =
            banner.startsWith(lead) && std::all_of(names.begin(), names.end(), [&banner](const QString &name) {
                return banner.contains(name);
            });
        QVERIFY(window()->CanvasBanner->isVisibleTo(window()));
        QCOMPARE(m_import->cardNames(), cards);
        QCOMPARE(rows()->rowCount(), 3);
        QCOMPARE(window()->ListboxSearchResults->ListIndex(), selected);
        QCOMPARE(m_import->app().cardState().currentRowId(), shown);
        QCOMPARE(window()->Label_statusLine->text(), status);
        QCOMPARE(window()->cardDataTextAreaWrap->toPlainText(), text);
        // Under the write lock the store is still read: the run counts its cards.
        QCOMPARE(m_import->app().cardCount(), whole ? counted : qint64(cards.size()));

        dropFiles(window()->cardDataGroupBoxFileInfo, paths);
        QVERIFY(m_import->waitForImport());
        QCOMPARE(m_import->cardNames(), cards + names);
        QVERIFY(window()->bannerMessage().endsWith(QStringLiteral("Import complete. Click me to close.")));
        // One message in all: none where the banner names every file; else
        // the summary's, whose details name them all.
        if (bannerNamesAll) {
            QCOMPARE(m_import->store->messages, QStringList());
        } else {
            QCOMPARE(m_import->store->messages.size(), 1);
            QVERIFY2(m_import->store->messages.first().startsWith(lead), qPrintable(m_import->store->messages.first()));
            // A large file is read before it meets the lock at its insert.
            QStringList told = paths;
            if (large)
                told.first() += QStringLiteral(" (not saved)");
            QCOMPARE(m_details, QStringList{QStringLiteral("Not imported:\n") + told.join(QLatin1Char('\n'))});
        }
    }

    // Another program takes the store once the first card is stored (one
    // entry a step): the walk stops at its next step and says so; the card
    // display, which meets the same lock, says nothing more, during the walk
    // or when the last card is shown again after it.
    void aLockTakenDuringAnImportIsToldOnce()
    {
        m_import->importer()->setStepMilliseconds(0);
        ImportFiles importFiles;
        QStringList paths;
        for (int i = 1; i <= 5; ++i)
            paths << importFiles.file(QStringLiteral("d%1.txt").arg(i), "d");
        std::optional<OtherProgramLock> lock;
        QObject scope;
        connect(window()->Thread_ImportFiles, &CooperativeThread::userInterfaceUpdate, &scope,
                [&](const QList<UpdateMessage> &delivery) {
                    for (const UpdateMessage &message : delivery) {
                        if (!lock && message.is(QStringLiteral("addCardToListboxSearchResults")))
                            lock.emplace(m_import->store->db().databaseFile(), m_import->app().databaseKey());
                    }
                });
        dropFiles(window()->cardDataGroupBoxFileInfo, paths);
        QVERIFY(QTest::qWaitFor([this] { return !window()->Thread_ImportFiles->isRunning(); }, 20000));
        QVERIFY(QTest::qWaitFor([this] { return !window()->Thread_CardDisplayRequestedID->isRunning(); }, 20000));
        QVERIFY(lock && lock->held);
        QTest::qWait(0); // a display's message is told from the event loop
        const QString lead = QStringLiteral("Import stopped: 4 of 5 files not imported.");
        QVERIFY2(window()->bannerMessage().startsWith(lead), qPrintable(window()->bannerMessage()));
        // The summary's message where the banner cannot name every file, and nothing else.
        QVERIFY2(m_import->store->messages.size() <= 1, qPrintable(m_import->store->messages.join(QLatin1Char('|'))));
        for (const QString &message : std::as_const(m_import->store->messages))
            QVERIFY2(message.startsWith(lead), qPrintable(message));
        lock.reset();
        QCOMPARE(m_import->cardNames(), QStringList{QStringLiteral("d1.txt")});
    }

    void theSameFileTwiceGivesTwoCards()
    {
        ImportFiles files;
        const QString path = files.file(QStringLiteral("twice.txt"), "twice");
        dropFiles(window()->cardDataGroupBoxFileInfo, {path, path});
        QVERIFY(m_import->waitForImport());
        QCOMPARE(m_import->cardNames(), QStringList({"twice.txt", "twice.txt"}));
    }
};

QObject *makeImportWindowTest()
{
    return new ImportWindowTest;
}

#include "tst_importwindow.moc"
