#pragma once

#include <QString>

struct AppState;
class QWidget;

namespace BasicFunc
{

// The message shown when config.cfg could not be written.
QString SaveFailedText(const QString& path, const QString& reason);

// Saves the whole record to config.cfg. A failed save is told to the user
// (the file and the reason, title "Vantora"); the record keeps its new
// values for the rest of the run either way. Returns whether it was saved.
bool SaveSettingsTellingUser(const AppState& state, QWidget* owner);

} // namespace BasicFunc
