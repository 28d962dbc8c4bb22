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
    qint32 ShowDelay = 25; // tenths of a second a picture stands
    qint32 ShowStep = 4; // share of the transition per 20 ms tick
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

// config.cfg in the application folder: eleven "Key=value" lines.
namespace SettingsFile
{

// config.cfg holds eleven short lines; anything past this is not a settings
// file and is not read further.
constexpr qint64 MaxBytes = 1 << 20;

QString path(const QString& appFolder);

// Applies the lines of a settings file over the record: keys without regard
// to case, values converted by the field's type, unconvertible values and
// unknown keys ignored. A line ends at CR (a LF right behind it is skipped).
void applyText(const QByteArray& content, SlideShowSettings& settings, const QLocale& locale);

// Defaults, then config.cfg in the application folder if it is an ordinary
// readable file. Never fails visibly.
// `effectCount` is how many effects the program has.
SlideShowSettings load(const QString& appFolder, int effectCount, const QLocale& locale = QLocale::system());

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

} // namespace SettingsFile
