#pragma once

#include "picture/pictureloader.h"

#include <QObject>
#include <QString>

// The decodes of the control's pictures: the one wanted now and those
// hinted ahead. Two loaders take turns when decodes run two pictures ahead
// (see AheadHints): the current one holds the picture wanted now, and each
// holds one hinted picture.
class AheadLoaders : public QObject
{
    Q_OBJECT
public:
    explicit AheadLoaders(QObject* parent = nullptr);

    // The loader of the picture wanted now.
    PictureLoader& current() { return m_loaders[m_current]; }
    const PictureLoader& current() const { return m_loaders[m_current]; }

    // Asks for the picture wanted now, as PictureLoader::load does. One
    // decoded two ahead on the other loader takes the turn there.
    bool load(const PictureLoader::Request& request);
    // Hints the next picture; one already decoding as the picture after
    // next stays where it is.
    void hintNext(const PictureLoader::Request& request);
    // Hints the picture after next on the other loader, when the show
    // decodes `ahead` (1 or 2) pictures ahead.
    void hintLater(const PictureLoader::Request& request, int ahead);

    bool nextReady() const { return m_loaders[m_nextSlot].prefetchReady(); }
    bool nextStillDecoding() const;
    // A hinted picture was still decoding when it was wanted: decodes
    // outlast the time a picture stands.
    bool decodesOutlast() const { return m_decodesOutlast; }
    int decodesStarted() const;

signals:
    // The current loader's pending load is done.
    void finished(bool ok);
    // A hinted picture's decode is done (read or not).
    void hintFinished();

private:
    PictureLoader m_loaders[2];
    QString m_hinted[2]; // the path each loader decodes ahead
    int m_current = 0;
    int m_nextSlot = 0; // the loader holding the next picture's hint
    bool m_decodesOutlast = false;
};
