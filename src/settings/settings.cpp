/*
 * Reads and writes config.cfg as "Key=value" lines, and decides which folder's copy applies.
 * Reading and writing both walk the one kFields table, which pairs each key with a
 * SlideShowSettings member and its kind, so both use the same keys, types and order. load starts
 * from the defaults, applies at most MaxBytes of an ordinary file line by line, then caps
 * DisableEffects. The Location overloads pick between the user's folder and the application folder
 * before calling the folder-based load and save. save writes through QSaveFile, so the old file
 * stays until commit replaces it.
 */
#include "settings/settings.h"

#include "base/numbertext.h"

#include "base/pathcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>

namespace SettingsFile
{

namespace
{

enum class FieldKind { Integer, Flag, Text };

// Each entry must set the member pointer its kind names; applyLine and format dereference only
// that one, and the other two stay null.
struct Field {
    const char* key; // lower case, as compared
    const char* written; // as written to the file
    FieldKind kind;
    qint32 SlideShowSettings::*integer = nullptr;
    bool SlideShowSettings::*flag = nullptr;
    QString SlideShowSettings::*text = nullptr;
};

// The file's lines, in the order they are written.
const Field kFields[] = {
    { "background", "Background", FieldKind::Integer, &SlideShowSettings::Background },
    { "backgroundstyle", "BackgroundStyle", FieldKind::Integer, &SlideShowSettings::BackgroundStyle },
    { "backgroundcolor", "BackgroundColor", FieldKind::Integer, &SlideShowSettings::BackgroundColor },
    { "backgroundimage", "BackgroundImage", FieldKind::Text, nullptr, nullptr,
        &SlideShowSettings::BackgroundImage },
    { "showdelay", "ShowDelay", FieldKind::Integer, &SlideShowSettings::Delay },
    { "showstep", "ShowStep", FieldKind::Integer, &SlideShowSettings::Step },
    { "stretch", "Stretch", FieldKind::Flag, nullptr, &SlideShowSettings::Stretch },
    { "proportional", "Proportional", FieldKind::Flag, nullptr, &SlideShowSettings::Proportional },
    { "showcenter", "ShowCenter", FieldKind::Flag, nullptr, &SlideShowSettings::ShowCenter },
    { "repeat", "Repeat", FieldKind::Flag, nullptr, &SlideShowSettings::Repeat },
    { "disableeffects", "DisableEffects", FieldKind::Text, nullptr, nullptr,
        &SlideShowSettings::DisableEffects },
};

void applyLine(QStringView line, SlideShowSettings& settings, const QLocale& locale)
{
    // The first '=' splits the line, so "BackgroundImage=a=b.png" gives the value "a=b.png"; a
    // line without '=', blank ones included, is skipped.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return;
    // Only the key is lowered, and neither side is trimmed: "SHOWDELAY=30" matches, "ShowDelay
    // =30" does not, and Text values keep their case and spaces.
    const QString key = line.left(equals).toString().toLower();
    const QStringView value = line.mid(equals + 1);

    for (const Field& field : kFields) {
        if (key != QLatin1String(field.key))
            continue;
        switch (field.kind) {
        case FieldKind::Integer:
            // A value that does not convert leaves the field as it was, the default or an earlier
            // line's value; with a repeated key the last good line wins.
            if (const auto number = NumberText::readInteger(value, locale))
                settings.*field.integer = *number;
            break;
        case FieldKind::Flag:
            if (const auto flag = NumberText::readFlag(value, locale))
                settings.*field.flag = *flag;
            break;
        case FieldKind::Text:
            settings.*field.text = value.toString();
            break;
        }
        // Keys in the table are distinct, so the first match ends the search.
        return;
    }
}

void capDisableEffects(SlideShowSettings& settings, int effectCount)
{
    // The test is on length alone. With effectCount 3 the limit is 1 + 3 × 2 = 7, the length of
    // ",1,2,3,"; any list of 7 or more characters becomes ",".
    if (settings.DisableEffects.size() >= DisabledEffects::allDisabledLength(effectCount))
        settings.DisableEffects = QStringLiteral(",");
}

} // namespace

QString path(const QString& appFolder)
{
    // No separator is added, so appFolder must end in '/', as Location.folder does: "/opt/v/"
    // gives "/opt/v/config.cfg".
    return appFolder + QStringLiteral("config.cfg");
}

Location beside(const QString& appFolder)
{
    return { appFolder, {} };
}

Location locate(const QString& appFolder, bool appFolderWritable, const QString& userConfigFolder)
{
    if (appFolderWritable)
        return beside(appFolder);
    // cleanPath strips a trailing slash, so one is added back to keep Location.folder's rule.
    QString folder = QDir::cleanPath(userConfigFolder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return { folder, appFolder };
}

Location locate(const QString& appFolder)
{
    return locate(appFolder, writableFolder(appFolder),
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Vantora"));
}

bool writableFolder(const QString& folder)
{
    // Creating the file takes both write and search permission on the folder; an empty name is
    // false without a system call.
    return !folder.isEmpty() && ::access(PathCodec::encode(folder).constData(), W_OK | X_OK) == 0;
}

void applyText(const QByteArray& content, SlideShowSettings& settings, const QLocale& locale)
{
    // The program writes CR LF, but a file edited elsewhere may end its
    // lines with LF or CR alone, or a mix: each ends a line, CR LF once.
    qsizetype start = 0;
    const qsizetype size = content.size();
    // For "A=1\r\nB=2\rC=3\n" this yields the lines A=1, B=2 and C=3; LF then CR counts as two
    // ends, with an empty line between.
    while (start < size) {
        qsizetype end = start;
        while (end < size && content[end] != '\r' && content[end] != '\n')
            ++end;
        const QString line = QString::fromUtf8(content.constData() + start, end - start);
        applyLine(line, settings, locale);
        start = end + 1;
        if (end < size && content[end] == '\r' && start < size && content[start] == '\n')
            ++start;
    }
}

SlideShowSettings load(const QString& appFolder, int effectCount, const QLocale& locale)
{
    SlideShowSettings settings;
    const QString filePath = path(appFolder);

    // Only an ordinary file is read: a folder, a pipe or a device named
    // config.cfg must not block or flood start-up.
    const QFileInfo info(filePath);
    if (info.isFile()) {
        QFile file(filePath);
        if (file.open(QIODevice::ReadOnly)) {
            // One byte past the limit is read, so a longer file can be told apart from one of
            // exactly MaxBytes.
            QByteArray content = file.read(MaxBytes + 1);
            if (content.size() > MaxBytes) {
                // Keep the complete lines of what was read; the cut one is not a value.
                content.truncate(MaxBytes);
                const qsizetype lastEnd = std::max(content.lastIndexOf('\r'), content.lastIndexOf('\n'));
                // With no line end in the first MaxBytes nothing at all is applied.
                content.truncate(lastEnd < 0 ? 0 : lastEnd);
            }
            applyText(content, settings, locale);
        }
    }

    capDisableEffects(settings, effectCount);
    return settings;
}

SlideShowSettings load(const Location& location, int effectCount, const QLocale& locale)
{
    // Once the user has a file of their own (even one that cannot be read),
    // the program's file no longer speaks for them.
    const bool own = QFileInfo(path(location.folder)).exists() || location.defaultsFolder.isEmpty();
    // own is true when the user's config.cfg exists, or when the location has no defaults folder
    // and folder is already the application folder.
    return load(own ? location.folder : location.defaultsFolder, effectCount, locale);
}

QByteArray format(const SlideShowSettings& settings)
{
    QByteArray out;
    for (const Field& field : kFields) {
        out += field.written;
        out += '=';
        switch (field.kind) {
        case FieldKind::Integer:
            // QByteArray::number writes plain decimal digits whatever the locale given to load,
            // e.g. BackgroundColor 16777215 as "16777215".
            out += QByteArray::number(settings.*field.integer);
            break;
        case FieldKind::Flag:
            out += (settings.*field.flag) ? "True" : "False";
            break;
        case FieldKind::Text:
            out += (settings.*field.text).toUtf8();
            break;
        }
        out += "\r\n";
    }
    return out;
}

SaveResult save(const QString& appFolder, const SlideShowSettings& settings)
{
    SaveResult result;
    result.path = path(appFolder);

    QSaveFile file(result.path);
    // Unbuffered, so that a short write (full disk, size limit) is seen here;
    // a buffered QSaveFile can commit a cut file as if all went well.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray content = format(settings);
    qint64 written = 0;
    while (written < content.size()) {
        // write can take only part of the rest, so the loop continues from where it stopped; zero
        // or a negative count is a failure.
        const qint64 n = file.write(content.constData() + written, content.size() - written);
        if (n <= 0) {
            result.error = file.errorString();
            // Cancelling drops the temporary file, so the old config.cfg stays whole.
            file.cancelWriting();
            return result;
        }
        written += n;
    }
    // Until commit succeeds the previous file is untouched.
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

SaveResult save(const Location& location, const SlideShowSettings& settings)
{
    // Only the user's config folder is made; if making it fails, the open in save reports the
    // error.
    if (!location.defaultsFolder.isEmpty())
        QDir().mkpath(location.folder);
    return save(location.folder, settings);
}

} // namespace SettingsFile

bool DisabledEffects::contains(const QString& disableEffects, int effectNumber)
{
    // The commas on both sides keep 3 from matching inside ",13," or ",31,".
    return disableEffects.contains(u',' + QString::number(effectNumber) + u',');
}
