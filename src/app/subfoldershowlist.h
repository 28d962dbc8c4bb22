#pragma once

#include "catalogue/folderscan.h"
#include "catalogue/scandisk.h"

#include <QObject>
#include <QStringList>

// The pictures of a show over a folder and all its subfolders: first the
// folder's own pictures as the main list holds them (in its sort), then those
// of every folder below it as a walk finds them, each folder's in name order.
// The show starts on the listed pictures at once; the list grows while the
// walk goes on.
class SubfolderShowList : public QObject
{
    Q_OBJECT
public:
    // `listed` are the paths of `folder`'s pictures in the main list's order.
    SubfolderShowList(
        const QString& folder, QStringList listed, ScanDisk::PictureTypes types, QObject* parent = nullptr);

    int count() const { return int(m_paths.size()); }
    // The path at `index`, from 0; empty outside the list.
    QString path(int index) const { return m_paths.value(index); }
    int listedCount() const { return m_listedCount; }
    bool stillFinding() const { return m_finding; }

signals:
    // More pictures were added, or the walk is over.
    void grown();

private:
    void take(const std::vector<ScanDisk::ScanEntry>& batch);
    void finish();
    // Appends the folder collected so far, its names in order.
    void flushFolder();

    QString m_folder; // ends in "/"
    QStringList m_paths;
    int m_listedCount = 0;
    // A folder's pictures wait until the walk has left it, to come in order.
    QString m_pendingFolder;
    QStringList m_pendingPaths;
    QStringList m_pendingNames;
    bool m_finding = true;
    FolderScan m_scan;
};
