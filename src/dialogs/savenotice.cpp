/*
 * Saves the record through SettingsFile::save and, when that fails, warns the user with a message
 * naming the file and the reason. The caller gets the save's own success flag.
 */
#include "dialogs/savenotice.h"

#include "base/pathcodec.h"
#include "settings/settings.h"
#include "widgets/prompts.h"

#include <QCoreApplication>

namespace SaveNotice
{

QString failedText(const QString& path, const QString& reason)
{
    // The path goes through PathCodec::displayText before it is placed in the message.
    return QCoreApplication::translate("SaveNotice",
        "The settings could not be saved to\n%1\n\n%2\n\n"
        "The new settings stay in effect until Vantora is closed.")
        .arg(PathCodec::displayText(path), reason);
}

bool save(const SlideShowSettings& settings, const SettingsFile::Location& location, QWidget* owner)
{
    const SettingsFile::SaveResult result = SettingsFile::save(location, settings);
    if (!result.ok)
        Prompts::message(
            owner, QMessageBox::Warning, QStringLiteral("Vantora"), failedText(result.path, result.error));
    return result.ok;
}

} // namespace SaveNotice
