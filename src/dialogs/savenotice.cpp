#include "dialogs/savenotice.h"

#include "settings/appstate.h"
#include "widgets/prompts.h"
#include "base/pathcodec.h"
#include "settings/settings.h"

namespace BasicFunc
{

QString SaveFailedText(const QString& path, const QString& reason)
{
    return QStringLiteral("The settings could not be saved to\n%1\n\n%2\n\n"
                          "The new settings stay in effect until Vantora is closed.")
        .arg(PathCodec::displayText(path), reason);
}

bool SaveSettingsTellingUser(const AppState& state, QWidget* owner)
{
    const SaveResult result = SaveSettings(state.AppFolder, state.SlideShowSettings);
    if (!result.ok)
        Prompts::message(owner, QMessageBox::Warning, QStringLiteral("Vantora"),
            SaveFailedText(result.path, result.error));
    return result.ok;
}

} // namespace BasicFunc
