#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which screens a show covers, by the preference show/screen: the main
// window's (empty or "main"), a screen by the name the system reports, or
// every screen ("all"). A remembered screen that is not connected now falls
// back to the main window's.
namespace ScreenChoice
{

// The value that stands for the main window's screen.
inline QString mainScreen()
{
    return QStringLiteral("main");
}

// The value that stands for every screen connected.
inline QString everyScreen()
{
    return QStringLiteral("all");
}

// The index in `screens` (their names) of the one screen to cover, or with
// everyScreen() the first of them; `mainIndex` is the main window's.
int pick(const QString& wanted, const QStringList& screens, int mainIndex);

// The indexes in `screens` of the screens to cover: the one pick() gives,
// or with everyScreen() the main window's first (it takes the keys when
// the show starts) and then the others in the system's order.
QList<int> cover(const QString& wanted, const QStringList& screens, int mainIndex);

} // namespace ScreenChoice
