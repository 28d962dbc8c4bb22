#pragma once

#include "picture/picturefacts.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

// What the list has read of its pictures (PictureFacts), kept between runs
// in an SQLite database, $XDG_CACHE_HOME/Vantora/metadata.sqlite, so that a
// folder listed again has its dates at once. A row is a file's exact path
// bytes (PathCodec; split at the last slash, so that a folder's rows lie
// together), its size and modification time, which must still match for
// the row to count, and its facts.
//
// The cache is never the only copy of anything: a database that is
// corrupt, of another schema or not a database at all is set aside
// (renamed ".broken") and built again; one that is locked by another
// process past the busy timeout, read-only or on a full disk is left
// unused (or unwritten) for this run. Every SQL statement binds its values.
//
// One object per thread: Qt's connections belong to the thread that made
// them. The reader of the list's dates keeps its own on its worker.
class MetadataCache
{
public:
    // Bumped when the table changes shape: an older database is rebuilt.
    static constexpr int SchemaVersion = 1;

    struct Options {
        int busyTimeoutMs = 2000; // another process writing: wait this long, then go without
        bool readOnly = false;
        qint64 maxPages
            = 0; // a database no larger than this many pages (0: no limit); a full disk, for tests
    };

    // One file of a folder as it is listed now.
    struct Key {
        QByteArray name; // the file name's bytes
        qint64 size = 0;
        qint64 modifiedNs = 0; // st_mtim, in nanoseconds since 1970
    };
    struct Entry {
        Key key;
        PictureFacts::Facts facts; // taken.source None: the picture records no date
    };

    // Opens (or makes) the database in `file`; the default is the user's.
    explicit MetadataCache(const QString& file = defaultFile());
    MetadataCache(const QString& file, const Options& options);
    ~MetadataCache();
    MetadataCache(const MetadataCache&) = delete;
    MetadataCache& operator=(const MetadataCache&) = delete;

    static QString defaultFile();

    // False when the cache is not used for this run (the program reads
    // every file instead).
    bool isOpen() const { return m_open; }
    bool isWritable() const { return m_open && m_writable; }
    // What went wrong last, for the log; empty when nothing did.
    const QString& lastError() const { return m_lastError; }

    // The facts kept for each of `listed` (the files of `folder`, its
    // PathCodec bytes without the final slash) whose size and time still
    // match, nullopt for the others. With `wholeListing`, `listed` is every
    // picture of the folder: the rows of files no longer in it are removed.
    std::vector<std::optional<PictureFacts::Facts>> lookup(
        const QByteArray& folder, std::span<const Key> listed, bool wholeListing);

    // Keeps the facts of files of `folder`, replacing what was kept of them;
    // one transaction.
    bool store(const QByteArray& folder, std::span<const Entry> entries);

    // The path's bytes split at its last slash: folder (without it) and name.
    static std::pair<QByteArray, QByteArray> splitPath(const QByteArray& path);

private:
    bool openFile();
    bool prepareSchema();
    void close();
    std::vector<std::optional<PictureFacts::Facts>> lookupRows(
        const QByteArray& folder, std::span<const Key> listed, bool wholeListing);
    bool storeRows(const QByteArray& folder, std::span<const Entry> entries);

    // What an error calls for, the worst kept, acted on by settle() once the
    // queries are gone (a connection is closed only without them).
    enum class Fault { None, Unwritable, OutOfReach, Damaged };
    // Notes the fault of `query`'s error; false.
    bool failed(const QSqlQuery& query);
    // Sets a damaged database aside and builds it again, leaves one locked
    // or out of reach unused, stops writing to one read-only or full.
    void settle();
    void setAsideAndRebuild();

    QString m_file;
    Options m_options;
    QString m_connection;
    bool m_open = false;
    bool m_writable = true;
    Fault m_fault = Fault::None;
    bool m_rebuilt = false; // set aside once this run: a second failure leaves it unused
    QString m_lastError;
};
