#include "import/CardImport.h"

#include "platform/FileStatus.h"
#include "platform/NativeName.h"
#include "shared/StoredDate.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CardImport {

const QString TypeText = QStringLiteral("Text");
const QString TypeBinary = QStringLiteral("Binary");
const QString TypeFolder = QStringLiteral("Folder");
const QString OverLimitData =
    QStringLiteral("File exceeds app's capability (100MB) in size and cannot be imported.");
const QString FolderData =
    QStringLiteral("This file is considered a folder.  Folders cannot be imported or exported.");
const QString FolderNameSuffix = QStringLiteral(" (This is considered a Folder) ");

namespace {

// A large file is read in pieces of this size.
constexpr qsizetype ReadChunkBytes = 1 << 20;

// Two characters per byte value.
const std::array<char, 512> &hexPairs()
{
    static const std::array<char, 512> pairs = [] {
        std::array<char, 512> table{};
        const char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            table[size_t(2 * i)] = digits[i >> 4];
            table[size_t(2 * i + 1)] = digits[i & 15];
        }
        return table;
    }();
    return pairs;
}

// Resets a statement when its run ends, also by an error.
struct StatementReset
{
    Query &query;
    ~StatementReset()
    {
        if (query.isValid())
            query.reset();
    }
};

} // namespace

namespace {

std::atomic<void (*)(const QString &)> openSeam{nullptr};

bool isDotPart(QStringView part)
{
    return part == QLatin1String(".") || part == QLatin1String("..");
}

// The path made absolute without tidying it as text. A path with "." or
// ".." parts gets its folder (or, where it ends in such a part, itself)
// resolved by the system; else only doubled slashes go, which name the same
// file for the system too. A final "/" is dropped (the folder's name is its
// last part) and said in *folderOnly: only a folder is there then. None,
// with *error set, when the system cannot resolve it.
std::optional<QString> absoluteEntryPath(const QString &path, bool *folderOnly, int *error)
{
    QString absolute = FileStatus::slashesMerged(FileStatus::absolutePathOf(path));
    *folderOnly = absolute.size() > 1 && absolute.endsWith(QLatin1Char('/'));
    if (*folderOnly)
        absolute.chop(1);
    const QStringList parts = absolute.split(QLatin1Char('/'));
    if (std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) { return isDotPart(part); }))
        return absolute;
    const QString last = FileStatus::lastPartOf(absolute);
    const QString resolved = FileStatus::finalTarget(isDotPart(last) ? absolute : FileStatus::folderOf(absolute));
    if (resolved.isEmpty()) {
        *error = errno;
        return std::nullopt;
    }
    if (isDotPart(last))
        return resolved;
    return resolved == QLatin1String("/") ? resolved + last : resolved + QLatin1Char('/') + last;
}

} // namespace

void setOpenSeam(void (*seam)(const QString &path))
{
    openSeam.store(seam);
}

Entry inspect(const QString &path)
{
    Entry entry;
    bool folderOnly = false;
    int failure = 0;
    const std::optional<QString> resolved = absoluteEntryPath(path, &folderOnly, &failure);
    if (!resolved) {
        entry.nativePath = QDir::toNativeSeparators(path);
        entry.fileName = FileStatus::lastPartOf(path);
        entry.displayName = entry.fileName.isEmpty() ? entry.nativePath : entry.fileName;
        if (failure != ENOENT && failure != ENOTDIR)
            entry.kind = Entry::Kind::Unreadable;
        return entry;
    }
    const QString &absolute = *resolved;
    entry.fileName = FileStatus::lastPartOf(absolute);
    entry.nativePath = QDir::toNativeSeparators(absolute);
    entry.displayName = entry.fileName.isEmpty() ? entry.nativePath : entry.fileName;
    // "x.txt/" names no file: the system says so of the path as given.
    const FileStatus::Status status = FileStatus::of(folderOnly ? absolute + QLatin1Char('/') : absolute);
    entry.kind = status.kind;
    if (entry.kind == Entry::Kind::Missing || entry.kind == Entry::Kind::Unreadable)
        return entry;
    entry.size = status.size;
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(status.modifiedMs);
    const QDateTime created = status.bornMs >= 0 ? QDateTime::fromMSecsSinceEpoch(status.bornMs) : modified;
    entry.creationDate = StoredDate::sqlDateTime(created);
    entry.modificationDate = StoredDate::sqlDateTime(modified);
    entry.timeZone = created.timeZoneAbbreviation().trimmed();
    entry.secondsFromGMT = QString::number(created.offsetFromUtc());
    return entry;
}

QString fileExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
}

Query &Statements::ruleLookup()
{
    if (!m_ruleLookup)
        m_ruleLookup = m_db.prepareStatement(QStringLiteral("Select value from parameters where name = ?;"));
    return *m_ruleLookup;
}

Query &Statements::insert(const QString &type)
{
    const bool hex = type == TypeBinary;
    std::optional<Query> &statement = hex ? m_insertHex : m_insertText;
    if (!statement) {
        statement = m_db.prepareStatement(
            QStringLiteral("Insert into cards(p_fileName, p_size, p_path, p_creationDate, p_modificationDate, "
                           "p_timeZone, p_secondsFromGMT, p_fileType, %1) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?);")
                .arg(hex ? QStringLiteral("cardDataHex") : QStringLiteral("cardDataText")));
    }
    return *statement;
}

QString m_importCardType(Statements &statements, const Entry &entry)
{
    QString value;
    try {
        Query &lookup = statements.ruleLookup();
        StatementReset reset{lookup};
        lookup.bind(1, QStringLiteral("fileExtension ") + fileExtension(entry.fileName));
        if (lookup.next())
            value = lookup.text(0);
    } catch (const DatabaseError &) {
        // No rule can be read: the file is stored as it is, in hex.
        value.clear();
    }
    return value.compare(TypeText, Qt::CaseInsensitive) == 0 ? TypeText : TypeBinary;
}

Plan planCardData(const QString &type, qint64 size)
{
    if (type == TypeText && size <= TextLimit)
        return {TypeText, Read::Raw};
    // Every other file follows the binary rules, text-type files of the
    // binary limit and more too.
    return {TypeBinary, size > BinaryLimit ? Read::None : Read::Hex};
}

void toUpperHex(QByteArrayView bytes, char *out)
{
    const char *pairs = hexPairs().data();
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i) {
        const char *pair = pairs + 2 * in[i];
        out[0] = pair[0];
        out[1] = pair[1];
        out += 2;
    }
}

namespace {

// Up to `wanted` bytes; 0 at the end, -1 on an error.
qint64 readSome(int file, char *into, qint64 wanted)
{
    for (;;) {
        const ssize_t got = ::read(file, into, size_t(wanted));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

void markOverLimit(CardData &card)
{
    card.type = TypeBinary;
    card.data = OverLimitData.toUtf8();
    card.overLimit = true;
}

} // namespace

CardData m_importCardData(const Entry &entry, const QString &type)
{
    const Plan plan = planCardData(type, entry.size);
    CardData card;
    card.type = plan.type;
    if (entry.cardStore) {
        card.readFailed = true;
        return card;
    }
    if (plan.read == Read::None) {
        markOverLimit(card);
        return card;
    }
    if (void (*seam)(const QString &) = openSeam.load())
        seam(entry.nativePath);
    // Not blocked by a FIFO put at the path meanwhile: what was opened is
    // looked at before a byte is read.
    const int file =
        ::open(NativeName::encode(entry.nativePath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        card.readFailed = true;
        return card;
    }
    struct stat opened;
    if (::fstat(file, &opened) != 0) {
        ::close(file);
        card.readFailed = true;
        return card;
    }
    if (entry.storeFiles.holds({quint64(opened.st_dev), quint64(opened.st_ino)})) {
        // Another program put the store at the path after it was looked at.
        FileStatus::keepOpen(file);
        card.readFailed = true;
        card.cardStore = true;
        return card;
    }
    const auto closing = qScopeGuard([file] { ::close(file); });
    if (!S_ISREG(opened.st_mode)) {
        card.readFailed = true;
        return card;
    }
    // The limits hold for the bytes read, not for the length the file system
    // gave (a file may grow, and some say 0 and never end): reading stops
    // within a page past a limit (reads are whole pages: some files refuse
    // any other), and one byte past it decides.
    const qsizetype expected = qsizetype(std::clamp<qint64>(entry.size, 0, BinaryLimit));
    bool text = plan.read == Read::Raw;
    QByteArray raw;
    QByteArray hex;
    if (text)
        raw.reserve(std::min<qsizetype>(expected, TextLimit + 1));
    else
        hex.resize(2 * expected);
    qsizetype bytes = 0;
    constexpr qint64 Page = 4096;
    // A small file is read in one piece of its own size (one byte more shows its end).
    QByteArray chunk(std::clamp<qsizetype>((expected + Page) / Page * Page, Page, ReadChunkBytes), Qt::Uninitialized);
    for (;;) {
        const qint64 limit = text ? TextLimit : BinaryLimit;
        const qint64 wanted = limit + 1 - bytes;
        if (wanted <= 0) {
            if (!text) {
                // Over the binary limit: the note, as for a file of that length.
                markOverLimit(card);
                return card;
            }
            // Over the text limit: the binary rule, from the bytes read so far.
            text = false;
            card.type = TypeBinary;
            hex.resize(2 * std::max(expected, raw.size()));
            toUpperHex(raw, hex.data());
            raw = QByteArray();
            continue;
        }
        const qint64 request = std::min<qint64>(chunk.size(), (wanted + Page - 1) / Page * Page);
        const qint64 got = readSome(file, chunk.data(), request);
        if (got < 0) {
            card.readFailed = true;
            return card;
        }
        if (got == 0)
            break;
        const QByteArrayView piece(chunk.constData(), qsizetype(got));
        if (text) {
            raw.append(piece);
        } else {
            if (2 * (bytes + got) > hex.size())
                hex.resize(std::min<qsizetype>(std::max(2 * hex.size(), 2 * (bytes + qsizetype(got))),
                                               2 * (BinaryLimit + Page)));
            toUpperHex(piece, hex.data() + 2 * bytes);
        }
        bytes += qsizetype(got);
    }
    if (text) {
        card.data = std::move(raw);
    } else {
        hex.truncate(2 * bytes);
        card.data = std::move(hex);
    }
    return card;
}

QString storedName(const Entry &entry, const QString &type)
{
    return type == TypeFolder ? entry.displayName + FolderNameSuffix : entry.displayName;
}

qint64 m_importCardInsert(Statements &statements, const Entry &entry, const QString &type, QByteArrayView data)
{
    const bool folder = type == TypeFolder;
    Query &insert = statements.insert(type);
    StatementReset reset{insert};
    insert.bind(1, storedName(entry, type));
    insert.bind(2, QString::number(entry.size));
    insert.bind(3, entry.nativePath);
    insert.bind(4, entry.creationDate);
    insert.bind(5, entry.modificationDate);
    insert.bind(6, entry.timeZone);
    insert.bind(7, entry.secondsFromGMT);
    insert.bind(8, type);
    if (folder)
        insert.bind(9, FolderData);
    else
        insert.bindBytesInPlace(9, data);
    insert.execute();
    return statements.db().lastInsertRowId();
}

} // namespace CardImport
