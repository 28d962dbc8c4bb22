#pragma once

#include <QString>
#include <QStringList>

// Which screen a show covers, by the preference show/screen: the main
// window's (empty or "main"), or a screen by the name the system reports.
// A remembered screen that is not connected now falls back to the main
// window's.
namespace ScreenChoice
{

// The value that stands for the main window's screen.
inline QString mainScreen()
{
    return QStringLiteral("main");
}

// The index in `screens` (their names) of the screen to cover; `mainIndex`
// is the main window's.
int pick(const QString& wanted, const QStringList& screens, int mainIndex);

} // namespace ScreenChoice
