#pragma once

#include "catalogue/folderscan.h"
#include "catalogue/scandisk.h"
#include "catalogue/takendatereader.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <limits>
#include <memory>
#include <vector>

class TakenMerge;

// The pictures of a show over a folder and all its subfolders: first the
// folder's own pictures as the main list holds them (in its sort), then those
// of every folder below it as a walk finds them, each folder's in name order.
// The show starts on the listed pictures at once; the list grows while the
// walk goes on.
//
// Made by date taken, it merges every folder's pictures into one order by
// date instead (TakenMerge): their dates are read on the reader's thread
// (TakenDateReader, through the metadata cache) as the walk finds them, and
// pictures join the show's list as the show comes near them (`reach`).
class SubfolderShowList : public QObject
{
    Q_OBJECT
public:
    // `listed` are the paths of `folder`'s pictures in the main list's order.
    SubfolderShowList(
        const QString& folder, QStringList listed, ScanDisk::PictureTypes types, QObject* parent = nullptr);
    // By date taken: `listed` are `folder`'s pictures in the main list's
    // order, sorted by date taken `ascending` or not, and the show starts on
    // the one at `startRow` (-1: the first). `cacheFile` is the metadata
    // cache (empty: none).
    struct ByTaken {
        bool ascending = true;
        int startRow = -1;
        QString cacheFile;
    };
    SubfolderShowList(const QString& folder, const std::vector<PictureItem>& listed, ByTaken order,
        ScanDisk::PictureTypes types, QObject* parent = nullptr);
    ~SubfolderShowList() override;

    int count() const;
    // The path at `index`, from 0; empty outside the list.
    QString path(int index) const;
    int listedCount() const { return m_listedCount; }
    bool stillFinding() const;

    // The show has come to position `index`: by date taken, the pictures up
    // to a little beyond it take their places (`grown` follows, queued).
    void reach(int index);
    // Reached by a shuffled show, which takes every picture as it comes.
    static constexpr int Everything = std::numeric_limits<int>::max() / 2;

    // By date taken, pictures wait this long at most for the walk and the
    // dates before the first of them takes its place.
    static constexpr int SettleMs = 1000;
    // How many places beyond the one reached are filled.
    static constexpr int Lead = 2;

signals:
    // More pictures were added, or the walk is over.
    void grown();

private:
    void take(const std::vector<ScanDisk::ScanEntry>& batch);
    void finish();
    // Appends the folder collected so far, its names in order.
    void flushFolder();

    // By date taken.
    void dated(const std::vector<PictureListModel::TakenDate>& dates);
    void readMoreDates();
    void release();
    void tellGrown();

    QString m_folder; // ends in "/"
    QStringList m_paths;
    int m_listedCount = 0;
    // A folder's pictures wait until the walk has left it, to come in order.
    QString m_pendingFolder;
    QStringList m_pendingPaths;
    QStringList m_pendingNames;
    bool m_finding = true;

    // By date taken.
    std::unique_ptr<TakenMerge> m_merge;
    std::unique_ptr<TakenDateReader> m_dates;
    std::vector<TakenDateReader::File> m_undated; // waiting for the reader
    QHash<QString, QString> m_names; // of the pictures being dated, by path
    int m_reached = -1;
    bool m_settled = false; // pictures may take their places
    bool m_grownQueued = false;

    FolderScan m_scan;
};
