#include "settings/preferences.h"

#include "base/pathcodec.h"

#include <QSettings>

namespace
{

const QString Organisation = QStringLiteral("Vantora");
const QString Application = QStringLiteral("Vantora");

const QString LastFolderKey = QStringLiteral("browse/lastFolder");
const QString AllPictureTypesKey = QStringLiteral("browse/allPictureTypes");
const QString GeometryKey = QStringLiteral("window/geometry");
const QString StateKey = QStringLiteral("window/state");
const QString SplittersKey = QStringLiteral("window/splitters");
const QString SortColumnKey = QStringLiteral("list/sortColumn");
const QString SortAscendingKey = QStringLiteral("list/sortAscending");
const QString ShuffleKey = QStringLiteral("show/shuffle");
const QString IncludeSubfoldersKey = QStringLiteral("show/includeSubfolders");
const QString CaptionKey = QStringLiteral("show/caption");

constexpr int ColumnCount = 3;

// On Linux the native format is INI in a ".conf" file: Vantora/Vantora.conf
// under $XDG_CONFIG_HOME (~/.config by default).
QSettings userSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, Organisation, Application);
}

// INI files hold text: only "true", "false", "1" and "0" are truth values;
// anything else keeps the default rather than reading as true.
std::optional<bool> readBool(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<int> readInt(const QSettings& settings, const QString& key, int lowest, int highest)
{
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const int number
        = value.typeId() == QMetaType::Int ? value.toInt(&ok) : value.toString().trimmed().toInt(&ok);
    if (!ok || number < lowest || number > highest)
        return std::nullopt;
    return number;
}

QByteArray readBytes(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

// A folder is text when its name is valid UTF-8, else its exact bytes (an
// INI file cannot carry a name that is not text).
QString readFolder(const QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::QByteArray)
        return PathCodec::decode(value.toByteArray());
    return {};
}

QVariant folderValue(const QString& folder)
{
    const QByteArray bytes = PathCodec::encode(folder);
    if (bytes == folder.toUtf8())
        return folder;
    return bytes;
}

void writeOrRemove(QSettings& settings, const QString& key, const QVariant& value, bool present)
{
    if (present)
        settings.setValue(key, value);
    else
        settings.remove(key);
}

} // namespace

Preferences Preferences::load()
{
    return load(userSettings());
}

bool Preferences::save() const
{
    QSettings settings = userSettings();
    save(settings);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString Preferences::filePath()
{
    return userSettings().fileName();
}

Preferences Preferences::load(const QSettings& settings)
{
    Preferences p;
    p.lastFolder = readFolder(settings, LastFolderKey);
    p.allPictureTypes = readBool(settings, AllPictureTypesKey).value_or(p.allPictureTypes);
    p.windowGeometry = readBytes(settings, GeometryKey);
    p.windowState = readBytes(settings, StateKey);
    p.splitters = readBytes(settings, SplittersKey);
    p.sortColumn = readInt(settings, SortColumnKey, 0, ColumnCount - 1);
    if (p.sortColumn)
        p.sortAscending = readBool(settings, SortAscendingKey).value_or(p.sortAscending);
    p.shuffle = readBool(settings, ShuffleKey).value_or(p.shuffle);
    p.includeSubfolders = readBool(settings, IncludeSubfoldersKey).value_or(p.includeSubfolders);
    p.caption = readBool(settings, CaptionKey).value_or(p.caption);
    return p;
}

void Preferences::save(QSettings& settings) const
{
    writeOrRemove(settings, LastFolderKey, folderValue(lastFolder), !lastFolder.isEmpty());
    settings.setValue(AllPictureTypesKey, allPictureTypes);
    writeOrRemove(settings, GeometryKey, windowGeometry, !windowGeometry.isEmpty());
    writeOrRemove(settings, StateKey, windowState, !windowState.isEmpty());
    writeOrRemove(settings, SplittersKey, splitters, !splitters.isEmpty());
    const bool sorted = sortColumn && *sortColumn >= 0 && *sortColumn < ColumnCount;
    writeOrRemove(settings, SortColumnKey, sorted ? *sortColumn : 0, sorted);
    writeOrRemove(settings, SortAscendingKey, sortAscending, sorted);
    settings.setValue(ShuffleKey, shuffle);
    settings.setValue(IncludeSubfoldersKey, includeSubfolders);
    settings.setValue(CaptionKey, caption);
}
