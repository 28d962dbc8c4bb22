#pragma once

#include "picture/picturefacts.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <set>
#include <string>

class NameCollator;

// The order of a show over a folder and its subfolders while the list is
// sorted by date taken: the pictures of every folder in one sequence by date
// (ties by name), so that two cameras and a phone interleave. The show reads
// it by positions that must never change under it, so the order grows at its
// end only: pictures wait (`add`) until the show comes near (`releaseThrough`)
// and go out earliest first, which leaves the walk and the date reading as
// long as possible to find the earlier ones.
//
// The first positions are the main list's pictures up to the one the show
// starts on, as the list holds them. A picture dated before that one goes
// after the latest, where the round would bring it back; one that comes in
// after later ones went out comes as soon as it can: never twice, never lost.
class TakenMerge
{
public:
    // `fixed`: the first positions; the last of them is the picture the show
    // starts on, taken at `start` (not known: no picture waits for the next round).
    TakenMerge(QStringList fixed, PictureFacts::TakenDate start, bool ascending);
    ~TakenMerge();
    TakenMerge(const TakenMerge&) = delete;
    TakenMerge& operator=(const TakenMerge&) = delete;

    // A picture to place; a path already placed or waiting is ignored.
    void add(const QString& path, const QString& name, const PictureFacts::TakenDate& taken);
    // Releases the first waiting pictures until position `index` exists, as
    // far as any wait. Returns how many went out.
    int releaseThrough(int index);

    int count() const { return int(m_paths.size()); }
    // The path at `index`, from 0; empty outside the order.
    QString path(int index) const { return m_paths.value(index); }
    int waiting() const { return int(m_waiting.size()); }

private:
    struct Waiting {
        bool nextRound; // dated before the start: after the latest
        qint64 key; // the moment, negated when descending
        std::string nameKey; // ties by name, as a file manager orders names
        quint64 arrival; // then as they came
        QString path;
        bool operator<(const Waiting& other) const;
    };

    QStringList m_paths;
    QSet<QString> m_known; // placed or waiting
    std::set<Waiting> m_waiting;
    PictureFacts::TakenDate m_start;
    bool m_ascending = true;
    quint64 m_arrivals = 0;
    std::unique_ptr<NameCollator> m_collator;
};
