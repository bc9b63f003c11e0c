#include "export/ExportContent.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Each pair of characters, read as a little-endian 16-bit value, gives its
// byte, or a bit above any byte when either character is not a hex digit.
constexpr quint16 NotAHexPair = 0x100;

const quint16 *hexPairTable()
{
    static const quint16 *const table = [] {
        auto *pairs = new quint16[65536];
        const auto digit = [](int c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            return -1;
        };
        for (int first = 0; first < 256; ++first) {
            for (int second = 0; second < 256; ++second) {
                const int high = digit(first);
                const int low = digit(second);
                pairs[first | (second << 8)] =
                    high < 0 || low < 0 ? NotAHexPair : quint16((high << 4) | low);
            }
        }
        return pairs;
    }();
    return table;
}

// The over-limit note the import stores in place of a file too large to keep.
const QByteArray OverLimitNote = QByteArrayLiteral("File exceeds app's capability");

} // namespace

namespace ExportContent {

bool decodeHexInto(const char *hex, qsizetype hexSize, char *out)
{
    if (hexSize % 2 != 0)
        return false;
    const quint16 *pairs = hexPairTable();
    quint16 seen = 0;
    // Forward, one pair to one byte: in place, each byte is written where
    // its pair has already been read.
    for (qsizetype i = 0, n = hexSize / 2; i < n; ++i) {
        const auto first = static_cast<unsigned char>(hex[2 * i]);
        const auto second = static_cast<unsigned char>(hex[2 * i + 1]);
        const quint16 value = pairs[first | (second << 8)];
        seen |= value;
        out[i] = static_cast<char>(value);
    }
    return !(seen & NotAHexPair);
}

std::optional<QByteArray> decodeHex(QByteArrayView hex)
{
    QByteArray bytes(hex.size() / 2, Qt::Uninitialized);
    if (!decodeHexInto(hex.data(), hex.size(), bytes.data()))
        return std::nullopt;
    return bytes;
}

bool isTextType(const QString &fileType)
{
    return fileType.compare(QStringLiteral("Text"), Qt::CaseInsensitive) == 0;
}

bool isBinaryType(const QString &fileType)
{
    return fileType.compare(QStringLiteral("Binary"), Qt::CaseInsensitive) == 0;
}

bool isFolderType(const QString &fileType)
{
    return fileType.compare(QStringLiteral("Folder"), Qt::CaseInsensitive) == 0;
}

QString Card::reason() const
{
    switch (status) {
    case Status::Ready:
    case Status::Folder:
        break;
    case Status::Missing:
        return QStringLiteral("the card is no longer in the card store.");
    case Status::OtherType:
        return QStringLiteral("its type \"%1\" is neither Text nor Binary.").arg(fileType);
    case Status::NotHex:
        return QStringLiteral("its stored data is not hexadecimal text.");
    case Status::OverLimit:
        return QStringLiteral("it holds only the note that its file was too large to import.");
    case Status::StoreError:
        return QStringLiteral("the card store could not be read: %1").arg(storeError);
    }
    return QString();
}

Reader::Reader(Database &db)
    : m_db(db)
{
}

Card Reader::read(qint64 rowId)
{
    QString largeColumn;
    Card card = readHead(rowId, &largeColumn);
    if (largeColumn.isEmpty())
        return card;
    ExportBytes stored;
    try {
        m_db.readValue(QStringLiteral("cards"), largeColumn, rowId, [&stored](qint64 size) {
            stored = ExportBytes(size);
            return stored.data();
        });
    } catch (const DatabaseError &error) {
        card.failedRead(error);
        return card;
    }
    finish(card, std::move(stored));
    return card;
}

void Reader::finish(Card &card, ExportBytes stored)
{
    card.storeError.clear();
    card.storeBusy = false;
    if (isTextType(card.fileType)) {
        card.content = std::move(stored);
        card.status = Card::Status::Ready;
        return;
    }
    if (stored.view().startsWith(OverLimitNote)) {
        card.status = Card::Status::OverLimit;
        return;
    }
    const qsizetype hexSize = stored.size();
    if (!decodeHexInto(stored.data(), hexSize, stored.data())) {
        card.status = Card::Status::NotHex;
        return;
    }
    stored.truncate(hexSize / 2);
    card.content = std::move(stored);
    card.status = Card::Status::Ready;
}

Card Reader::readHead(qint64 rowId, QString *largeColumn)
{
    largeColumn->clear();
    Card card;
    card.rowId = rowId;
    try {
        if (!m_prepared) {
            // Column 3 is the data column the type names (NOCASE folds A-Z as
            // the program's own comparison of these names does), left out
            // when the stored size says the value is large. typeof() of a
            // column reads none of its value.
            m_query = m_db.prepareStatement(QStringLiteral(
                "select p_fileName, p_path, p_fileType, case when cast(p_size as integer) <= ? then "
                "(case when p_fileType = 'Text' collate nocase then cardDataText "
                "when p_fileType = 'Binary' collate nocase then cardDataHex end) end as inStatement, "
                "typeof(cardDataText), typeof(cardDataHex) from cards where rowID = ?;"));
            m_prepared = true;
        }
        // The size is only a hint for how to read: both ways give the same bytes.
        m_query.bind(1, LargeValue / 2);
        m_query.bind(2, rowId);
        // The statement ends before anything else runs on the connection.
        struct ResetAtEnd
        {
            Query &query;
            ~ResetAtEnd()
            {
                try {
                    query.reset();
                } catch (const DatabaseError &) {
                    // A statement on a closed connection has nothing to end.
                }
            }
        } resetAtEnd{m_query};
        if (!m_query.next())
            return card; // Missing
        card.fileName = m_query.text(0);
        card.path = m_query.text(1);
        card.fileType = m_query.text(2);
        const bool text = isTextType(card.fileType);
        const bool binary = isBinaryType(card.fileType);
        if (isFolderType(card.fileType)) {
            card.status = Card::Status::Folder;
            return card;
        }
        if (!text && !binary) {
            card.status = Card::Status::OtherType;
            return card;
        }
        const QString storedAs = m_query.text(text ? 4 : 5);
        if (m_query.isNull(QStringLiteral("inStatement"))
            && (storedAs == QLatin1String("text") || storedAs == QLatin1String("blob"))) {
            // No statement stays open on the rows while the value is read.
            *largeColumn = text ? QStringLiteral("cardDataText") : QStringLiteral("cardDataHex");
            card.status = Card::Status::StoreError;
            card.storeError = QStringLiteral("its content was not read.");
            return card;
        }
        const QByteArrayView stored = m_query.view(3); // NULL: no bytes
        if (text) {
            card.content = ExportBytes::copyOf(stored);
            card.status = Card::Status::Ready;
            return card;
        }
        if (stored.startsWith(OverLimitNote)) {
            card.status = Card::Status::OverLimit;
            return card;
        }
        ExportBytes bytes(stored.size() / 2);
        if (!decodeHexInto(stored.data(), stored.size(), bytes.data())) {
            card.status = Card::Status::NotHex;
            return card;
        }
        card.content = std::move(bytes);
        card.status = Card::Status::Ready;
    } catch (const DatabaseError &error) {
        m_prepared = false; // prepared again for the next card
        m_query = Query();
        largeColumn->clear();
        card.failedRead(error);
        card.content.clear();
    }
    return card;
}

Card read(Database &db, qint64 rowId)
{
    return Reader(db).read(rowId);
}

CoTask readValueGivingWay(CooperativeThread &thread, Database &db, QString column, Card &card)
{
    auto stored = std::make_shared<ExportBytes>();
    try {
        ValueReader value = db.openValue(QStringLiteral("cards"), column, card.rowId);
        *stored = ExportBytes(value.size());
        for (qint64 done = 0; done < value.size();) {
            const qint64 n = std::min(Reader::ValuePiece, value.size() - done);
            value.read(stored->data() + done, done, n);
            done += n;
            if (done < value.size()) {
                co_await thread.yieldNow();
                if (thread.stopRequested())
                    co_return; // a quit: the card stays "not read" and nothing is written
            }
        }
    } catch (const DatabaseError &error) {
        card.failedRead(error);
        co_return;
    }
    // Decoded where it blocks nothing; the pool's work owns what it decodes.
    auto finishing = std::make_shared<Card>(std::move(card));
    auto decoding = thread.inPool([finishing, stored] { Reader::finish(*finishing, std::move(*stored)); });
    co_await decoding;
    card = std::move(*finishing);
}

} // namespace ExportContent
