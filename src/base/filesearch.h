#pragma once

#include <QString>

// A directory search in the manner of the settings dialogs: the last part of
// `pattern` may hold the wildcards "*" and "?" (matched without regard to
// letter case), the folder part is taken literally, and a pattern ending in
// "/" stands for every entry of that folder. True when the search finds at
// least one ordinary file (not a folder, device or pipe); an empty pattern,
// a missing or unreadable folder and a folder part with wildcards find none.
bool FindsOrdinaryFile(const QString& pattern);

// Wildcard match of one file name: "*" any run of characters, "?" one
// character, letters without regard to case.
bool MatchesWildcard(QStringView name, QStringView pattern);
