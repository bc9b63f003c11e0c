#include "export/ExportContent.h"

#include "platform/Database.h"

#include <array>

namespace {

// Each byte's value as a hex digit, or a bit above any digit's value.
constexpr quint16 NotAHexDigit = 0x100;

constexpr std::array<quint16, 256> makeHexDigitTable()
{
    std::array<quint16, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9')
            table[c] = quint16(c - '0');
        else if (c >= 'A' && c <= 'F')
            table[c] = quint16(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            table[c] = quint16(c - 'a' + 10);
        else
            table[c] = NotAHexDigit;
    }
    return table;
}

constexpr std::array<quint16, 256> HexDigitValue = makeHexDigitTable();

// The over-limit note the import stores in place of a file too large to keep.
const QByteArray OverLimitNote = QByteArrayLiteral("File exceeds app's capability");

} // namespace

namespace ExportContent {

std::optional<QByteArray> decodeHex(QByteArrayView hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes(hex.size() / 2, Qt::Uninitialized);
    const auto *in = reinterpret_cast<const unsigned char *>(hex.data());
    auto *out = reinterpret_cast<unsigned char *>(bytes.data());
    quint16 seen = 0;
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i) {
        const quint16 high = HexDigitValue[in[2 * i]];
        const quint16 low = HexDigitValue[in[2 * i + 1]];
        seen |= high | low;
        out[i] = static_cast<unsigned char>((high << 4) | low);
    }
    if (seen & NotAHexDigit)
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

Card read(Database &db, qint64 rowId)
{
    Card card;
    card.rowId = rowId;
    try {
        {
            Query q = db.select(QStringLiteral("select p_fileName, p_path, p_fileType from cards where rowID = ?;"),
                                {rowId});
            if (!q.next())
                return card; // Missing
            card.fileName = q.text(0);
            card.path = q.text(1);
            card.fileType = q.text(2);
        }
        if (isFolderType(card.fileType)) {
            card.status = Card::Status::Folder;
            return card;
        }
        const bool text = isTextType(card.fileType);
        if (!text && !isBinaryType(card.fileType)) {
            card.status = Card::Status::OtherType;
            return card;
        }
        // One column by type, as bytes; the statement ends before anything else runs.
        Query q = db.select(text ? QStringLiteral("select cardDataText from cards where rowID = ?;")
                                 : QStringLiteral("select cardDataHex from cards where rowID = ?;"),
                            {rowId});
        if (!q.next())
            return card; // removed between the two reads
        if (text) {
            card.content = q.bytes(0); // NULL: an empty file
        } else {
            std::optional<QByteArray> bytes = decodeHex(q.view(0));
            if (!bytes) {
                card.status = q.view(0).startsWith(OverLimitNote) ? Card::Status::OverLimit : Card::Status::NotHex;
                return card;
            }
            card.content = std::move(*bytes);
        }
        card.status = Card::Status::Ready;
    } catch (const DatabaseError &error) {
        card.status = Card::Status::StoreError;
        card.storeError = error.message().trimmed();
        card.content.clear();
    }
    return card;
}

} // namespace ExportContent
