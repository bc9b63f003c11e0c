#pragma once

#include "platform/CooperativeThread.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class DataView;
class Database;
class PictureCanvas;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QSlider;
class QWidget;
class Query;
class WindowServices;
class winMainProperties;

namespace CardImport { struct Entry; }

// Card import in the main window: File > Import and the Import button with
// their file dialog, files and folders dropped on the card text, the
// file-information panel and the result list, the import thread that turns
// the queued entries into cards, and the window's handling of its progress.
//
// The thread works in steps: a step stores entries for about 30 ms in one
// transaction, commits, then posts their messages and gives way; a large
// file is read on a pool thread and stored in a step of its own. An entry
// that is gone or cannot be read gives no card; the final banner (or, where
// it cannot hold it, a message) says how many were not imported and why.
class Importer : public QObject
{
    Q_OBJECT

public:
    // The window's controls it uses. They are references to the window's
    // own, which it fills in once it has made its parts.
    struct Controls
    {
        QLabel *const &Label_statusLine;
        CooperativeThread *const &Thread_ImportFiles;
        PictureCanvas *const &CanBtnSave;
        PictureCanvas *const &CanBtnExport;
        PictureCanvas *const &CanBtnImport;
        QPlainTextEdit *const &cardDataTextAreaWrapNoWrap;
        CooperativeThread *const &Thread_CardDisplayRequestedID;
        DataView *const &ListboxSearchResults;
        QPlainTextEdit *const &cardDataTextAreaWrap;
        QGroupBox *const &cardDataGroupBoxFileInfo;
        PictureCanvas *const &CanvasBanner;
        QSlider *const &sliderCardNumber;
    };

    // QObject parent: the window.
    Importer(const Controls &controls, winMainProperties &properties, WindowServices &window);

    // The import thread's body and the window's handler of its messages.
    CoTask Thread_ImportFiles_Run();
    void Thread_ImportFiles_UserInterfaceUpdate(const QList<UpdateMessage> &messages);

    // The file dialog; files chosen while an import runs join its queue.
    void m_filesImport();
    bool CanBtnImport_MouseDown(int x, int y);
    bool CanBtnImport_KeyDown(const QString &key);

    // Drops: the files and folders dropped, in drag order (none for a drop
    // of text, a picture or other data).
    void cardDataTextAreaWrap_DropObject(const QStringList &paths);
    void cardDataTextAreaWrapNoWrap_DropObject(const QStringList &paths);
    void cardDataGroupBoxFileInfo_DropObject(const QStringList &paths);
    void ListboxSearchResults_DropObject(const QStringList &paths);
    void CanvasBanner_DropObject(const QStringList &paths);

    // The controls' drop registration, when they are created.
    void cardDataTextAreaWrap_Open();
    void cardDataTextAreaWrapNoWrap_Open();
    void cardDataGroupBoxFileInfo_Open();
    void CanvasBanner_Open();
    // Raw data of any type, files and pictures (and text, with withText):
    // in effect every drag.
    static void acceptDrops(QWidget *control, bool withText);

    // A stored card as the result list shows it, carried by its message, so
    // that the list needs no read of the store.
    struct AddedCard
    {
        qint64 rowId = 0;
        QString fileName;
        QString path;
    };

    // What refuses an import while that command changes the whole store.
    static QString wholeStoreRefusalText(const QString &command);

    // How long one step of the thread stores entries before it commits
    // (at least one entry a step).
    static constexpr int DefaultStepMilliseconds = 30;
    void setStepMilliseconds(int milliseconds) { m_stepMilliseconds = milliseconds; }

private:
    struct Run;
    struct StepEntry;

    // Queues entries and starts the thread; during a run they join its queue.
    void queueEntries(const QStringList &paths);
    void dropped(const QStringList &paths);

    void storeStep(Run &run, Database &db);
    CoTask storeLargeFile(Run &run, Database &db, const CardImport::Entry &entry);
    void post(const QString &key, const QVariant &value = QString());
    void postEntry(const StepEntry &entry, bool stored);
    QString progressText(const Run &run, const QString &name) const;
    // "Reading k of N: name ." for a text-type file, "Reading binary file name ." for others.
    QString readingText(const Run &run, const QString &name, const QString &type) const;
    // The text of a banner about the run's current entry, kept as its last.
    QString entryBanner(Run &run, const QString &name, const QString &after = QString()) const;
    void lockCardAreas(bool locked);

    void appendCard(const AddedCard &card);

    const Controls ui;
    winMainProperties &props;
    WindowServices &win;
    int m_stepMilliseconds = DefaultStepMilliseconds;
    // Entries added to the queue during a run are imported by that run until
    // its walk over the queue has ended; after that, by one more run that
    // begins at m_nextRunStart. (A run's end and the start of the one that
    // follows happen in one turn of the event loop.)
    bool m_walkEnded = false;
    qsizetype m_nextRunStart = 0;
};

Q_DECLARE_METATYPE(Importer::AddedCard)
