#pragma once

#include "show/showstage.h"

#include <set>
#include <vector>

// One show on several screens: the playback asks once and every screen's
// stage shows the picture, each at its own size and pace. The picture is
// done when the last screen still showing it has reported; a screen that
// goes (unplugged) no longer counts. A picture is unreadable only when no
// screen could show it.
class ShowStages : public ShowStage
{
public:
    // Joins the screens that show the show; the picture asked for next
    // comes in on it too.
    void add(ShowStage& stage);
    // The screen is gone. True when it was the last the picture under way
    // waited for: the show moves on now.
    bool remove(ShowStage& stage);
    // `stage` reported the picture asked for last done. True when it was the
    // last one still showing it: the show moves on now.
    bool reported(ShowStage& stage);

    int count() const { return int(m_stages.size()); }
    // Screens still bringing in or showing the picture asked for last.
    int waitingFor() const { return int(m_waiting.size()); }

    bool show(int position, int effect) override;
    bool failed() const override;
    void passOver() override;
    void comeNext(const QList<int>& positions) override;
    void stop() override;

private:
    std::vector<ShowStage*> m_stages;
    std::set<ShowStage*> m_waiting;
};
