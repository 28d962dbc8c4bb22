#pragma once

#include <QString>

// The program's version, from the project's CMake version.
inline QString versionText()
{
    return QStringLiteral(VANTORA_VERSION);
}
