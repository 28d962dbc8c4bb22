/*
 * Turns the show/screen preference into screen indexes; cover() builds on pick(), putting every
 * other screen after pick()'s result when all are wanted.
 */
#include "show/screenchoice.h"

namespace ScreenChoice
{

int pick(const QString& wanted, const QStringList& screens, int mainIndex)
{
    if (!wanted.isEmpty() && wanted != mainScreen() && wanted != everyScreen()) {
        const qsizetype at = screens.indexOf(wanted);
        if (at >= 0)
            return int(at);
    }
    return mainIndex;
}

QList<int> cover(const QString& wanted, const QStringList& screens, int mainIndex)
{
    // With "all", pick() returns mainIndex without checking it, so an index outside `screens` is
    // replaced by 0 below, unless the list is empty.
    int first = pick(wanted, screens, mainIndex);
    if (wanted != everyScreen())
        return { first };
    // Every screen, with or without the main window's among them.
    if ((first < 0 || first >= int(screens.size())) && !screens.isEmpty())
        first = 0;
    QList<int> covered { first };
    for (int index = 0; index < int(screens.size()); ++index)
        if (index != first)
            covered << index;
    return covered;
}

} // namespace ScreenChoice
