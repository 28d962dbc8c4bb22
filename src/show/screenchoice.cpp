#include "show/screenchoice.h"

namespace ScreenChoice
{

int pick(const QString& wanted, const QStringList& screens, int mainIndex)
{
    if (!wanted.isEmpty() && wanted != mainScreen()) {
        const qsizetype at = screens.indexOf(wanted);
        if (at >= 0)
            return int(at);
    }
    return mainIndex;
}

} // namespace ScreenChoice
