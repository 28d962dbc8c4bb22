#include "app/subfoldershowlist.h"

#include "catalogue/namecollator.h"
#include "catalogue/takenmerge.h"

#include <QTimer>

#include <algorithm>
#include <string>

SubfolderShowList::SubfolderShowList(
    const QString& folder, QStringList listed, ScanDisk::PictureTypes types, QObject* parent)
    : QObject(parent)
    , m_folder(folder.endsWith(u'/') ? folder : folder + u'/')
    , m_paths(std::move(listed))
    , m_listedCount(int(m_paths.size()))
{
    connect(&m_scan, &FolderScan::batchFound, this, &SubfolderShowList::take);
    connect(&m_scan, &FolderScan::finished, this, &SubfolderShowList::finish);
    m_scan.start(m_folder, types, FolderScan::Reach::Subfolders);
}

SubfolderShowList::SubfolderShowList(const QString& folder, const std::vector<PictureItem>& listed,
    ByTaken order, ScanDisk::PictureTypes types, QObject* parent)
    : QObject(parent)
    , m_folder(folder.endsWith(u'/') ? folder : folder + u'/')
    , m_listedCount(int(listed.size()))
{
    // The main list up to the picture the show starts on keeps its places;
    // the rest of it joins the pictures below in one order by date.
    const int start = order.startRow >= 0 && order.startRow < int(listed.size()) ? order.startRow : 0;
    QStringList fixed;
    for (int row = 0; row <= start && row < int(listed.size()); ++row)
        fixed << listed[std::size_t(row)].path;
    const PictureFacts::TakenDate startDate
        = listed.empty() ? PictureFacts::TakenDate {} : listed[std::size_t(start)].taken;
    m_merge = std::make_unique<TakenMerge>(std::move(fixed), startDate, order.ascending);
    m_reached = m_merge->count() - 1;
    for (std::size_t row = std::size_t(start) + 1; row < listed.size(); ++row) {
        const PictureItem& item = listed[row];
        if (item.taken.known()) {
            m_merge->add(item.path, item.name, item.taken);
        } else {
            m_undated.push_back({ item.path, item.bytes, item.modifiedNs });
            m_names.insert(item.path, item.name);
        }
    }

    m_dates = std::make_unique<TakenDateReader>(order.cacheFile);
    connect(m_dates.get(), &TakenDateReader::datesRead, this, &SubfolderShowList::dated);
    connect(m_dates.get(), &TakenDateReader::finished, this, &SubfolderShowList::readMoreDates);
    readMoreDates();
    // However long the walk takes, the show does not wait for all of it.
    QTimer::singleShot(SettleMs, this, [this] {
        m_settled = true;
        release();
    });

    connect(&m_scan, &FolderScan::batchFound, this, &SubfolderShowList::take);
    connect(&m_scan, &FolderScan::finished, this, &SubfolderShowList::finish);
    m_scan.start(m_folder, types, FolderScan::Reach::Subfolders);
}

SubfolderShowList::~SubfolderShowList() = default;

int SubfolderShowList::count() const
{
    return m_merge ? m_merge->count() : int(m_paths.size());
}

QString SubfolderShowList::path(int index) const
{
    return m_merge ? m_merge->path(index) : m_paths.value(index);
}

bool SubfolderShowList::stillFinding() const
{
    if (!m_merge)
        return m_finding;
    return m_finding || m_dates->isReading() || !m_undated.empty() || m_merge->waiting() > 0;
}

void SubfolderShowList::reach(int index)
{
    if (!m_merge || index <= m_reached)
        return;
    m_reached = index;
    release();
}

void SubfolderShowList::take(const std::vector<ScanDisk::ScanEntry>& batch)
{
    const int before = count();
    for (const ScanDisk::ScanEntry& entry : batch) {
        const QStringView folder = QStringView(entry.path).left(entry.path.lastIndexOf(u'/') + 1);
        if (folder == m_folder)
            continue; // the main list has them already
        if (m_merge) {
            m_undated.push_back({ entry.path, entry.size, entry.modifiedNs });
            m_names.insert(entry.path, entry.name);
            continue;
        }
        if (folder != m_pendingFolder) {
            flushFolder();
            m_pendingFolder = folder.toString();
        }
        m_pendingPaths << entry.path;
        m_pendingNames << entry.name;
    }
    if (m_merge)
        readMoreDates();
    else if (count() != before)
        emit grown();
}

void SubfolderShowList::finish()
{
    flushFolder();
    m_finding = false;
    if (m_merge) {
        release();
        tellGrown();
        return;
    }
    emit grown();
}

void SubfolderShowList::flushFolder()
{
    if (m_pendingPaths.isEmpty())
        return;
    const std::vector<int> order = NameCollator(QLocale::system()).order(m_pendingNames);
    m_paths.reserve(m_paths.size() + m_pendingPaths.size());
    for (int i : order)
        m_paths << m_pendingPaths[i];
    m_pendingPaths.clear();
    m_pendingNames.clear();
    m_pendingFolder.clear();
}

void SubfolderShowList::dated(const std::vector<PictureListModel::TakenDate>& dates)
{
    for (const PictureListModel::TakenDate& date : dates)
        m_merge->add(date.path, m_names.take(date.path), date.taken);
    release();
}

void SubfolderShowList::readMoreDates()
{
    // One job at a time: a new one would replace the one being read.
    if (m_dates->isReading())
        return;
    if (!m_undated.empty()) {
        m_dates->read(std::exchange(m_undated, {}), false);
        return;
    }
    // Every picture found so far is dated.
    release();
    tellGrown();
}

void SubfolderShowList::release()
{
    // Until the walk is over and every date is in, or the wait has been long
    // enough, an earlier picture may still come: nothing takes a place yet.
    if (!m_settled && !m_finding && !m_dates->isReading() && m_undated.empty())
        m_settled = true;
    if (!m_settled)
        return;
    if (m_merge->releaseThrough(m_reached + Lead) > 0)
        tellGrown();
}

void SubfolderShowList::tellGrown()
{
    // Positions are asked for from inside the show's steps: it hears of them
    // once the step is over.
    if (std::exchange(m_grownQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_grownQueued = false;
            emit grown();
        },
        Qt::QueuedConnection);
}
