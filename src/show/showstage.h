#pragma once

#include <QList>

// What the playback asks of the screen, by list position (from 0). The
// show window hands in its ShowPictures; tests hand in a recorder.
class ShowStage
{
public:
    virtual ~ShowStage() = default;
    // Brings the picture at `position` in with `effect` once it is decoded;
    // the stage reports it done when it has stood its time, or at once when
    // it turns out unreadable (the screen stays as it is then). False when
    // it is known already to be unreadable: nothing starts, nothing is
    // reported.
    virtual bool show(int position, int effect) = 0;
    // The picture asked for last could not be read.
    virtual bool failed() const = 0;
    // Reports the picture asked for last done at once, as unreadable.
    virtual void passOver() = 0;
    // The positions the show will most likely ask for next, the likeliest
    // first, so that they are decoded in time.
    virtual void comeNext(const QList<int>& positions) = 0;
    // Holds the screen as it is; nothing is reported until the next show().
    virtual void stop() = 0;
};
