#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

// The one record of everything the user can set, with its defaults.
struct SlideShowSettings {
    qint32 Background = 1; // 1 plain colour, 2 picture
    qint32 BackgroundStyle = 3; // 0 centred, 2 stretched, 3 tiled
    qint32 BackgroundColor = 0; // 0x00BBGGRR
    QString BackgroundImage;
    qint32 Delay = 25; // tenths of a second a picture stands; ShowDelay in config.cfg
    qint32 Step = 4; // share of the course per 20 ms tick; ShowStep in config.cfg
    bool Stretch = false;
    bool Proportional = false;
    bool ShowCenter = true;
    bool Repeat = true;
    QString DisableEffects; // ",3,17,42," or empty

    bool operator==(const SlideShowSettings&) const = default;
};

// The DisableEffects text: the numbers of the effects the show skips, each
// between commas.
namespace DisabledEffects
{

// The length of the text that disables all `effectCount` effects:
// ",1,2,...,effectCount,". A loaded list at least this long is dropped (it
// reads as ","), so a loaded record always leaves an effect on.
constexpr qsizetype allDisabledLength(int effectCount)
{
    qsizetype length = 1;
    for (int n = 1; n <= effectCount; ++n) {
        int digits = 1;
        for (int rest = n / 10; rest > 0; rest /= 10)
            ++digits;
        length += digits + 1;
    }
    return length;
}

// Effect n is disabled when ",n," occurs in the list.
bool contains(const QString& disableEffects, int effectNumber);

} // namespace DisabledEffects

// config.cfg: eleven "Key=value" lines, beside the program when its folder
// is writable (the ready-to-run folder a build makes), else in the user's
// config folder.
namespace SettingsFile
{

// config.cfg holds eleven short lines; anything past this is not a settings
// file and is not read further.
constexpr qint64 MaxBytes = 1 << 20;

QString path(const QString& appFolder);

// Where the record is read from and saved to.
struct Location {
    QString folder; // holds the config.cfg that OK writes; ends in "/"
    // The application folder, whose config.cfg gives the defaults while
    // `folder` has none yet; empty when `folder` is the application folder.
    QString defaultsFolder;

    bool operator==(const Location&) const = default;
};

// config.cfg in `appFolder` alone, as the ready-to-run folder keeps it.
Location beside(const QString& appFolder);

// The rule: beside the program when `appFolderWritable`, else in
// `userConfigFolder` (the desktop's config folder and "Vantora") with the
// program's own file, if any, as defaults.
Location locate(const QString& appFolder, bool appFolderWritable, const QString& userConfigFolder);

// The rule applied to this user and this program folder:
// $XDG_CONFIG_HOME/Vantora/ when the folder is not writable.
Location locate(const QString& appFolder);

// Whether this process may write files into `folder`.
bool writableFolder(const QString& folder);

// Applies the lines of a settings file over the record: keys without regard
// to case, values converted by the field's type, unconvertible values and
// unknown keys ignored. A line ends at CR (a LF right behind it is skipped).
void applyText(const QByteArray& content, SlideShowSettings& settings, const QLocale& locale);

// Defaults, then config.cfg in the application folder if it is an ordinary
// readable file. Never fails visibly.
// `effectCount` is how many effects the program has.
SlideShowSettings load(const QString& appFolder, int effectCount, const QLocale& locale = QLocale::system());

// The location's own config.cfg when there is one, else its defaults
// folder's (each read as above).
SlideShowSettings load(const Location& location, int effectCount, const QLocale& locale = QLocale::system());

// The eleven CR LF lines of the file.
QByteArray format(const SlideShowSettings& settings);

struct SaveResult {
    bool ok = false;
    QString path;
    QString error; // why it failed, for the user
};

// Writes the whole record atomically: the file holds either the old or the
// new settings, never half of them.
SaveResult save(const QString& appFolder, const SlideShowSettings& settings);

// Saves into the location's folder, making the user's config folder first
// when it is not there yet (a new account has none); the application folder
// is never made.
SaveResult save(const Location& location, const SlideShowSettings& settings);

} // namespace SettingsFile
