/*
 * Keeps each picture's facts in one SQLite table keyed by folder and name bytes, with the file's
 * size and modification time stored beside them. The constructor opens or creates the file and
 * checks its schema. lookup and store run their queries and then call settle(). While queries run,
 * failed() records only the worst fault seen. settle() then acts on it once: it stops writing,
 * closes the cache, or sets the file aside and rebuilds it, and the rebuild happens at most once
 * per object.
 */
#include "catalogue/metadatacache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <utility>

namespace
{

// SQLite's result codes, as Qt's driver reports them.
constexpr int Busy = 5, Locked = 6, ReadOnly = 8, IoError = 10, Corrupt = 11, Full = 13, CantOpen = 14,
              NotADatabase = 26;

// The native code arrives as text; the low byte is the primary code, so an extended 266 gives 266
// & 0xff = 10, IoError. Text that is not a number gives -1, which failed() treats as OutOfReach.
int resultCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1; // the primary code of an extended one
}

// A transaction that writes takes the write lock at once, waiting out the
// busy timeout for it. A deferred one would start as a reader and fail at
// once, without waiting, where another connection wrote in the meantime.
bool beginWriting(QSqlQuery& query)
{
    return query.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

// Each object gets its own connection name, even across threads, because adding a Qt database
// under a name already in use replaces that connection.
QString uniqueConnectionName()
{
    static std::atomic<int> counter { 0 };
    return QStringLiteral("vantora-metadata-%1").arg(counter++);
}

} // namespace

MetadataCache::MetadataCache(const QString& file)
    : MetadataCache(file, Options())
{
}

// settle() runs even when opening failed, so a damaged file is set aside and reopened here, and
// m_open may end up true after a rebuild.
MetadataCache::MetadataCache(const QString& file, const Options& options)
    : m_file(file)
    , m_options(options)
    , m_connection(uniqueConnectionName())
{
    m_open = openFile();
    settle();
    if (!m_open && m_lastError.isEmpty())
        m_lastError = QStringLiteral("the cache could not be opened");
}

MetadataCache::~MetadataCache()
{
    close();
}

QString MetadataCache::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Vantora/metadata.sqlite");
}

std::pair<QByteArray, QByteArray> MetadataCache::splitPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return { QByteArray(), path };
    return { path.left(slash), path.mid(slash + 1) };
}

// The handle from database() is a temporary gone at the end of its statement, so no copy is alive
// when removeDatabase runs. Passing false avoids reopening a closed connection.
void MetadataCache::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

bool MetadataCache::openFile()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_lastError = QStringLiteral("Qt's SQLite driver is missing");
        return false;
    }
    // A read-only cache creates nothing, not even its folder.
    if (!m_options.readOnly && !QDir().mkpath(QFileInfo(m_file).absolutePath())) {
        m_lastError = QStringLiteral("the cache's folder could not be made");
        return false;
    }
    {
        // The block ends this handle before prepareSchema fetches its own from the registry.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_file);
        QString connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_options.busyTimeoutMs);
        if (m_options.readOnly)
            connectOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(connectOptions);
        if (!db.open()) {
            m_lastError = db.lastError().text();
            const int code = resultCode(db.lastError());
            // Only a file that is no database, or is corrupt, counts as damaged at open. Any other
            // open failure leaves the fault at None, and the cache stays closed for the run.
            if (code == NotADatabase || code == Corrupt)
                m_fault = Fault::Damaged;
            return false;
        }
    }
    m_writable = !m_options.readOnly;
    return prepareSchema();
}

bool MetadataCache::prepareSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    // The first read of the file: a file that is no database fails here.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failed(query);
    const int version = query.value(0).toInt();
    query.finish();
    // Version 0 is a file without the table yet. Any other version is set aside and rebuilt, but
    // only when the cache may write.
    if (version != 0 && version != SchemaVersion) {
        m_lastError = QStringLiteral("the cache has schema %1, not %2").arg(version).arg(SchemaVersion);
        if (!m_options.readOnly)
            m_fault = Fault::Damaged;
        return false;
    }
    // The result is not checked; without the limit the database just grows.
    if (m_options.maxPages > 0)
        query.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(m_options.maxPages));
    // A read-only cache cannot create the table, so a new file (version 0) fails here.
    if (m_options.readOnly)
        return version == SchemaVersion;
    // WAL: another process reads while we write, and a write is one append.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        return failed(query);
    query.finish();
    // No waiting for the disk at each commit: a database a crash left
    // damaged is set aside and built again, like any other.
    query.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    if (version == SchemaVersion)
        return true;
    // A new database; another process may be making it at the same moment.
    if (!beginWriting(query))
        return failed(query);
    // BEGIN IMMEDIATE plus IF NOT EXISTS: if another process created the table first, this waits
    // for its lock, then the CREATE does nothing and the version is written again.
    const bool made = query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pictures ("
                                                "folder BLOB NOT NULL, name BLOB NOT NULL,"
                                                " size INTEGER NOT NULL, modified INTEGER NOT NULL,"
                                                " taken INTEGER NOT NULL, source INTEGER NOT NULL,"
                                                " width INTEGER NOT NULL, height INTEGER NOT NULL,"
                                                " orientation INTEGER NOT NULL,"
                                                " PRIMARY KEY (folder, name)) WITHOUT ROWID"))
        && query.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
    if (!made) {
        // Rolling back leaves neither the table nor the version written, so the next open starts
        // again from version 0.
        db.rollback();
        return failed(query);
    }
    if (!db.commit())
        return failed(query);
    return true;
}

bool MetadataCache::failed(const QSqlQuery& query)
{
    // A failed commit reports its error on the connection, not on the query, so that error is used
    // when the query has none.
    const QSqlError error = query.lastError().isValid()
        ? query.lastError()
        : QSqlDatabase::database(m_connection, false).lastError();
    m_lastError = QStringLiteral("%1 (%2)").arg(error.text(), error.nativeErrorCode());
    Fault fault = Fault::OutOfReach;
    switch (resultCode(error)) {
    case Corrupt:
    case NotADatabase:
        fault = Fault::Damaged;
        break;
    case ReadOnly:
    case Full:
    case IoError:
        fault = Fault::Unwritable;
        break;
    default:
        // Locked by another process past the timeout, or out of reach.
        break;
    }
    // Faults are ordered None < Unwritable < OutOfReach < Damaged. A Full followed by a Corrupt
    // keeps Damaged.
    m_fault = std::max(m_fault, fault);
    return false;
}

void MetadataCache::settle()
{
    // The fault is cleared before acting, so a later settle() does not repeat the same action.
    const Fault fault = std::exchange(m_fault, Fault::None);
    switch (fault) {
    case Fault::None:
        break;
    case Fault::Unwritable:
        // Reading may still work; nothing more is written this run.
        m_writable = false;
        break;
    case Fault::OutOfReach:
        // The files are read instead, this run.
        close();
        break;
    case Fault::Damaged:
        setAsideAndRebuild();
        break;
    }
}

void MetadataCache::setAsideAndRebuild()
{
    close();
    if (m_rebuilt || m_options.readOnly)
        return; // once a run; after that, the cache goes unused
    m_rebuilt = true;
    // An older ".broken" copy is replaced. If the rename fails, the file is deleted instead.
    const QString broken = m_file + QStringLiteral(".broken");
    QFile::remove(broken);
    if (!QFile::rename(m_file, broken))
        QFile::remove(m_file);
    // The WAL and shared-memory files are removed so the new database does not pick up the old
    // journal.
    QFile::remove(m_file + QStringLiteral("-wal"));
    QFile::remove(m_file + QStringLiteral("-shm"));
    // A file that could be neither renamed nor removed leaves the cache closed for the run.
    if (QFile::exists(m_file))
        return;
    m_connection = uniqueConnectionName();
    // openFile may fault again. settle() then reaches setAsideAndRebuild with m_rebuilt set, and
    // only closes.
    m_open = openFile();
    settle();
}

std::vector<std::optional<PictureFacts::Facts>> MetadataCache::lookup(
    const QByteArray& folder, std::span<const Key> listed, bool wholeListing)
{
    auto found = lookupRows(folder, listed, wholeListing);
    // Nothing read from a damaged database counts.
    if (m_fault == Fault::Damaged)
        found.assign(listed.size(), std::nullopt);
    settle();
    return found;
}

std::vector<std::optional<PictureFacts::Facts>> MetadataCache::lookupRows(
    const QByteArray& folder, std::span<const Key> listed, bool wholeListing)
{
    std::vector<std::optional<PictureFacts::Facts>> found(listed.size());
    if (!m_open)
        return found;
    // If a name is listed twice, the later index wins, and only that position can receive facts.
    QHash<QByteArray, std::size_t> indexOf;
    indexOf.reserve(qsizetype(listed.size()));
    for (std::size_t i = 0; i < listed.size(); ++i)
        indexOf.insert(listed[i].name, i);

    std::vector<QByteArray> gone;
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT name, size, modified, taken, source, width, height, orientation"
                                     " FROM pictures WHERE folder = ?"));
        query.addBindValue(folder);
        if (!query.exec()) {
            failed(query);
            return found;
        }
        // Rows of files no longer listed are only collected here. They are deleted after this
        // query's scope ends, so the read is finished before the write begins.
        while (query.next()) {
            const QByteArray name = query.value(0).toByteArray();
            const auto at = indexOf.constFind(name);
            if (at == indexOf.constEnd()) {
                if (wholeListing)
                    gone.push_back(name);
                continue;
            }
            const Key& key = listed[*at];
            // A row whose size or time differs stays nullopt and is not deleted. The next store()
            // for that file replaces it.
            if (query.value(1).toLongLong() != key.size || query.value(2).toLongLong() != key.modifiedNs)
                continue; // rewritten since: read again
            PictureFacts::Facts facts;
            const int source = query.value(4).toInt();
            // Any other stored source leaves facts.taken at its default, so a date is kept only
            // when it came from the picture.
            if (source == int(PictureFacts::DateSource::Original)
                || source == int(PictureFacts::DateSource::Digitized))
                facts.taken = { query.value(3).toLongLong(), PictureFacts::DateSource(source) };
            facts.size = QSize(query.value(5).toInt(), query.value(6).toInt());
            const int orientation = query.value(7).toInt();
            // An orientation outside 1 to 8 falls back to 1.
            facts.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
            found[*at] = facts;
        }
        // An error after some rows means the read stopped partway, so nothing of it is returned.
        if (query.lastError().isValid()) {
            failed(query);
            return std::vector<std::optional<PictureFacts::Facts>>(listed.size());
        }
    }
    // All deletions share one transaction, and a failure rolls every one of them back. The facts
    // already found are still returned.
    if (!gone.empty() && isWritable()) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery remove(db);
        if (!beginWriting(remove)) {
            failed(remove);
            return found;
        }
        remove.prepare(QStringLiteral("DELETE FROM pictures WHERE folder = ? AND name = ?"));
        for (const QByteArray& name : gone) {
            remove.bindValue(0, folder);
            remove.bindValue(1, name);
            if (!remove.exec()) {
                db.rollback();
                failed(remove);
                return found;
            }
        }
        if (!db.commit())
            failed(remove);
    }
    return found;
}

bool MetadataCache::store(const QByteArray& folder, std::span<const Entry> entries)
{
    const bool stored = storeRows(folder, entries);
    settle();
    return stored;
}

bool MetadataCache::storeRows(const QByteArray& folder, std::span<const Entry> entries)
{
    // An empty batch returns false without opening a transaction.
    if (!isWritable() || entries.empty())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery insert(db);
    if (!beginWriting(insert))
        return failed(insert);
    insert.prepare(QStringLiteral("INSERT OR REPLACE INTO pictures"
                                  " (folder, name, size, modified, taken, source, width, height, orientation)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Entry& entry : entries) {
        const PictureFacts::Facts& facts = entry.facts;
        // A file date is never kept: it is the key's own time.
        const bool fromPicture = facts.taken.fromPicture();
        insert.bindValue(0, folder);
        insert.bindValue(1, entry.key.name);
        insert.bindValue(2, entry.key.size);
        insert.bindValue(3, entry.key.modifiedNs);
        insert.bindValue(4, fromPicture ? facts.taken.msecs : qint64(0));
        insert.bindValue(5, fromPicture ? int(facts.taken.source) : int(PictureFacts::DateSource::None));
        // An invalid size is stored as -1 by -1, which lookup reads back into an invalid QSize.
        insert.bindValue(6, facts.size.isValid() ? facts.size.width() : -1);
        insert.bindValue(7, facts.size.isValid() ? facts.size.height() : -1);
        insert.bindValue(8, facts.orientation);
        // A failure on any entry rolls back the whole batch, so the folder's rows are stored all
        // at once or not at all.
        if (!insert.exec()) {
            db.rollback();
            return failed(insert);
        }
    }
    if (!db.commit())
        return failed(insert);
    return true;
}
