#include "app/subfoldershowlist.h"

#include "catalogue/namecollator.h"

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

void SubfolderShowList::take(const std::vector<ScanDisk::ScanEntry>& batch)
{
    const int before = count();
    for (const ScanDisk::ScanEntry& entry : batch) {
        const QStringView folder = QStringView(entry.path).left(entry.path.lastIndexOf(u'/') + 1);
        if (folder == m_folder)
            continue; // the main list has them already
        if (folder != m_pendingFolder) {
            flushFolder();
            m_pendingFolder = folder.toString();
        }
        m_pendingPaths << entry.path;
        m_pendingNames << entry.name;
    }
    if (count() != before)
        emit grown();
}

void SubfolderShowList::finish()
{
    flushFolder();
    m_finding = false;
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
