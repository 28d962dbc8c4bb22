#pragma once

#include "settings/settings.h"

#include <QString>

class QWidget;

// Saving the record from a dialog's OK, telling the user when it failed.
namespace SaveNotice
{

// The message shown when config.cfg could not be written.
QString failedText(const QString& path, const QString& reason);

// Saves the whole record to config.cfg in `location`. A failed save is told
// to the user (the file and the reason, title "Vantora"); the record keeps
// its new values for the rest of the run either way. Returns whether it was
// saved.
bool save(const SlideShowSettings& settings, const SettingsFile::Location& location, QWidget* owner);

} // namespace SaveNotice
