#pragma once

#include "CardWindowFixture.h"
#include "ImportFiles.h"

#include "import/Importer.h"
#include "platform/CooperativeThread.h"

#include <QtTest>

// Every card of the store equals its file: text cards hold its bytes,
// binary cards their hex (folder cards have none). Returns the number of
// cards.
inline int verifyCardsEqualTheirFiles(Database &db)
{
    Query q = db.select(QStringLiteral("SELECT p_path, p_fileType, cardDataText, cardDataHex FROM cards;"));
    int cards = 0;
    while (q.next()) {
        ++cards;
        if (q.text(1) == QLatin1String("Folder"))
            continue;
        QFile file(q.text(0));
        if (!file.open(QIODevice::ReadOnly)) {
            QTest::qFail(qPrintable(QStringLiteral("no file for the card of %1").arg(q.text(0))), __FILE__, __LINE__);
            return -1;
        }
        const QByteArray bytes = file.readAll();
        const bool text = q.text(1) == QLatin1String("Text");
        const QByteArray stored = text ? q.bytes(2) : QByteArray::fromHex(q.bytes(3));
        if (stored != bytes || (!text && q.bytes(3) != bytes.toHex().toUpper())) {
            QTest::qFail(qPrintable(QStringLiteral("the card of %1 differs from its file").arg(q.text(0))), __FILE__,
                         __LINE__);
            return -1;
        }
    }
    return cards;
}

// The main window over a real store, with every message of the import
// thread recorded as "key=value" (the rowID of a new card as its file name).
class ImportWindowFixture
{
public:
    ImportWindowFixture()
    {
        store = std::make_unique<StoreFixture>();
        if (!store->ok)
            return;
        store->removeAllCards();
        window = openFreshMainWindow(*store);
        if (!window)
            return;
        QObject::connect(window->Thread_ImportFiles, &CooperativeThread::userInterfaceUpdate, window,
                         [this](const QList<UpdateMessage> &delivery) {
                             ++deliveries;
                             for (const UpdateMessage &message : delivery)
                                 messages << render(message);
                         });
    }

    ~ImportWindowFixture()
    {
        closeMainWindow();
        store.reset();
    }

    bool ok() const { return window != nullptr; }
    App &app() { return *store->app; }
    Importer *importer() { return window->importer(); }

    QString render(const UpdateMessage &message)
    {
        QString value = message.value.toString();
        if (message.is(QStringLiteral("addCardToListboxSearchResults"))) {
            // The name and path the message carries are the stored ones.
            const auto card = message.value.value<Importer::AddedCard>();
            Query q = store->db().select(QStringLiteral("SELECT p_fileName, p_path FROM cards WHERE rowID = ?;"),
                                         {card.rowId});
            value = q.next() && q.text(0) == card.fileName && q.text(1) == card.path ? card.fileName
                                                                                      : QStringLiteral("<not stored>");
        }
        return message.key + QLatin1Char('=') + value;
    }

    // Queues entries as the commands do and runs the thread once.
    void run(const QStringList &paths)
    {
        app().setImportFileFolderItems(paths);
        window->Thread_ImportFiles->start();
    }

    // The run (and any run that follows at once) has ended and its last card is shown.
    bool waitForImport(int milliseconds = StateWaitMs)
    {
        return QTest::qWaitFor(
                   [this] {
                       return !window->Thread_ImportFiles->isRunning()
                           && !window->Thread_CardDisplayRequestedID->isRunning();
                   },
                   milliseconds)
            && waitForCardShown(window);
    }

    qint64 cardCount() { return store->db().selectValue(QStringLiteral("SELECT count(*) FROM cards;")).toLongLong(); }

    // The file names of the cards, in rowID order.
    QStringList cardNames()
    {
        QStringList names;
        Query q = store->db().select(QStringLiteral("SELECT p_fileName FROM cards ORDER BY rowID;"));
        while (q.next())
            names << q.text(0);
        return names;
    }

    std::unique_ptr<StoreFixture> store;
    winMain *window = nullptr;
    QStringList messages;
    int deliveries = 0;
};
