#pragma once

#include "settings/preferencestore.h"
#include "settings/settings.h"

#include <QString>

// Everything the windows share for the whole run. One instance lives in
// main() and is handed to each window that needs it.
struct AppState {
    QString appFolder; // the program's folder, ending in "/"
    QString treeStartFolder; // the folder the tree opens on
    SlideShowSettings settings;
    SettingsFile::Location settingsLocation; // where config.cfg is read and saved
    QString browsePath; // the path the folder tree hands to the scan
    QString currentFolder; // the listed folder, ending in "/" after a scan
    // Vantora.conf, read at the start (and when another program changed
    // it); changes go through it to the file.
    PreferenceStore preferences;
};
