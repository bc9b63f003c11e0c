#pragma once

#include "platform/Database.h"
#include "platform/FileStatus.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The turn of one file or folder into one card row: the card type from the
// file-type rule of its extension, the card data read from the file under
// two size limits, and the INSERT. Plain functions: the import thread calls
// them, the file reading also on a pool thread.
namespace CardImport {

// A text-type file longer than this is stored as a binary card.
constexpr qint64 TextLimit = 1001024;
// A file longer than this is not read.
constexpr qint64 BinaryLimit = 100000000;

extern const QString TypeText;   // "Text"
extern const QString TypeBinary; // "Binary"
extern const QString TypeFolder; // "Folder"
// The card data of a file over the binary limit.
extern const QString OverLimitData;
// The text of a folder card, and what follows the folder's name.
extern const QString FolderData;
extern const QString FolderNameSuffix;

// A queued file or folder as the import finds it at its turn.
struct Entry
{
    // A regular file or a folder (either through a link), missing (gone, or
    // a link that leads nowhere), neither (a FIFO, a device, a socket), or
    // not to be looked at (a folder on its way cannot be entered).
    using Kind = FileStatus::Kind;
    Kind kind = Kind::Missing;
    // The card store's own file, by whatever name: never opened here, since
    // closing any descriptor of it ends every lock the process holds on it.
    // The import thread decides it before the file is read.
    bool cardStore = false;
    // The card store's files, which the file opened is checked against
    // (another program may put one at the path after the look above).
    FileStatus::StoreFiles storeFiles;
    QString fileName;    // the name in the file system, with its extension
    QString displayName; // as shown: the file name
    // Absolute, leading by the system to the file looked at: as given, or,
    // where it holds "." or ".." parts, with its folder resolved by the
    // system (never tidied as text: ".." after a link leaves the link's
    // target, not the folder the text names).
    QString nativePath;
    qint64 size = 0;
    // The creation date-time (the birth time, or the modification time where
    // the file system keeps none), the modification date-time, each in the
    // SQL form in local time, and the zone of the creation instant.
    QString creationDate;
    QString modificationDate;
    QString timeZone;
    QString secondsFromGMT;
};

// Looks at a path now.
Entry inspect(const QString &path);

// Test seam: while set, called with the path of each file just before it is
// opened for reading, on the reading's thread.
void setOpenSeam(void (*seam)(const QString &path));

// The extension of a file name, lower-cased: the text after the last full
// stop ("archive.tar.gz" gz, "Makefile" makefile, ".profile" profile,
// "memo." empty).
QString fileExtension(const QString &fileName);

// The statements of the import on one connection, prepared once and run for
// each card. Each statement is reset after its run, so that none stays
// active; the object is kept only while the thread does not give way.
class Statements
{
public:
    explicit Statements(Database &db) : m_db(db) {}
    Statements(const Statements &) = delete;
    Statements &operator=(const Statements &) = delete;

    Database &db() { return m_db; }
    Query &ruleLookup();
    Query &insert(const QString &type);

private:
    Database &m_db;
    std::optional<Query> m_ruleLookup;
    std::optional<Query> m_insertText;
    std::optional<Query> m_insertHex;
};

// The card type of a file, "Text" or "Binary", from the rule named
// "fileExtension " + its lower-cased extension (an exact, case-sensitive
// name). No rule, any value but "Text" (in any letter case), and a store
// error all give "Binary".
QString m_importCardType(Statements &statements, const Entry &entry);

// How a file of a card type and length is read.
enum class Read {
    Raw,  // its bytes as they are: a text card
    Hex,  // its bytes as upper-case hex: a binary card
    None, // not read: a binary card holding OverLimitData
};
struct Plan
{
    QString type; // the final card type
    Read read;
};
Plan planCardData(const QString &type, qint64 size);

// The card data of a file.
struct CardData
{
    QString type;    // "Text" or "Binary"
    QByteArray data; // raw bytes, upper-case hex, or OverLimitData
    bool overLimit = false;
    bool readFailed = false; // the file could not be opened or read to its end
    // What was opened turned out to be one of the card store's files: not
    // read, and its descriptor kept open (its close would end the process's
    // locks on the store).
    bool cardStore = false;
};
// Reads the file as its plan says: a large file in chunks into one buffer
// made at its full size. Touches no shared state (runs on a pool thread).
// An entry found to be the card store is not opened; a file opened that is
// one of the entry's store files (by its descriptor's device and inode) is
// not read, nor is anything but a regular file.
CardData m_importCardData(const Entry &entry, const QString &type);

// Upper-case hex of bytes into out (two characters per byte).
void toUpperHex(QByteArrayView bytes, char *out);

// The name a card of that entry and type is stored under.
QString storedName(const Entry &entry, const QString &type);

// Stores the card and returns its rowID. The data is bound without a copy;
// a folder takes no data. Raises DatabaseError.
qint64 m_importCardInsert(Statements &statements, const Entry &entry, const QString &type, QByteArrayView data);

} // namespace CardImport
