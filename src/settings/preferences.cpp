/*
 * Loads and saves the user's preferences through QSettings, one key per field of Preferences.
 * kFields is a table in which each entry holds a key and three functions: one reads it into the
 * record, one writes it out, and one compares two records on it. load, save and saveChanges each
 * walk that table in order. Reading starts from a default Preferences and keeps the default
 * wherever a value is missing, of the wrong type or out of range. saveChanges writes only the keys
 * whose fields differ from an earlier record.
 */
#include "settings/preferences.h"

#include "base/pathcodec.h"

#include <QSettings>

#include <algorithm>

namespace
{

// Both names make up the file's path, so changing either one moves where the settings are read
// from.
const QString Organisation = QStringLiteral("Vantora");
const QString Application = QStringLiteral("Vantora");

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
    // A bool comes only from a backend that keeps types; an INI file gives text.
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    // Example: " TRUE " is trimmed and reads as true, while "yes" matches nothing and gives
    // nullopt.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<int> readInt(const QSettings& settings, const QString& key, int lowest, int highest)
{
    const QVariant value = settings.value(key);
    // Only an int or text is read, and text is trimmed and parsed in base 10. A value outside
    // [lowest, highest] counts as unreadable: with the range 100–130, "150" gives nullopt.
    if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const int number
        = value.typeId() == QMetaType::Int ? value.toInt(&ok) : value.toString().trimmed().toInt(&ok);
    if (!ok || number < lowest || number > highest)
        return std::nullopt;
    return number;
}

// Removing the key, rather than writing an empty value, leaves no stale key in the file.
void writeOrRemove(QSettings& settings, const QString& key, const QVariant& value, bool present)
{
    if (present)
        settings.setValue(key, value);
    else
        settings.remove(key);
}

// One key of the file: how it reads into the record (a value that cannot be
// read leaves the default) and how the record's value is written (or the
// key removed when the record holds none).
struct Field {
    const char* key;
    void (*read)(const QSettings&, const QString&, Preferences&);
    void (*write)(QSettings&, const QString&, const Preferences&);
    // Used by saveChanges to tell whether this key needs writing.
    bool (*same)(const Preferences&, const Preferences&);
};

// Member is a pointer to a data member, so one template compares any field.
template <auto Member> bool sameValue(const Preferences& a, const Preferences& b)
{
    return a.*Member == b.*Member;
}

// A truth value, always written.
template <bool Preferences::*Member> constexpr Field flag(const char* key)
{
    return { key,
        [](const QSettings& s, const QString& k, Preferences& p) {
            // value_or(p.*Member) keeps the value already in the record, which is the default when
            // load starts.
            p.*Member = readBool(s, k).value_or(p.*Member);
        },
        [](QSettings& s, const QString& k, const Preferences& p) { s.setValue(k, p.*Member); },
        sameValue<Member> };
}

// Bytes a widget saved; empty is none.
template <QByteArray Preferences::*Member> constexpr Field bytes(const char* key)
{
    return { key,
        [](const QSettings& s, const QString& k, Preferences& p) {
            const QVariant value = s.value(k);
            // Unlike flag, a value of another type clears the field to empty instead of keeping
            // what was there.
            p.*Member = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
        },
        [](QSettings& s, const QString& k, const Preferences& p) {
            writeOrRemove(s, k, p.*Member, !(p.*Member).isEmpty());
        },
        sameValue<Member> };
}

// A folder is text when its name is valid UTF-8, else its exact bytes (an
// INI file cannot carry a name that is not text).
template <QString Preferences::*Member> constexpr Field folder(const char* key)
{
    return { key,
        [](const QSettings& s, const QString& k, Preferences& p) {
            const QVariant value = s.value(k);
            // A value of any other type leaves the field as it was.
            if (value.typeId() == QMetaType::QString)
                p.*Member = value.toString();
            else if (value.typeId() == QMetaType::QByteArray)
                p.*Member = PathCodec::decode(value.toByteArray());
        },
        [](QSettings& s, const QString& k, const Preferences& p) {
            const QString& path = p.*Member;
            const QByteArray encoded = PathCodec::encode(path);
            // The name goes as text when its encoded bytes equal its UTF-8, so it reads back as a
            // QString. Otherwise the bytes go, and PathCodec::decode turns them back on reading.
            // An empty folder removes the key.
            writeOrRemove(
                s, k, encoded == path.toUtf8() ? QVariant(path) : QVariant(encoded), !path.isEmpty());
        },
        sameValue<Member> };
}

// A whole number within [Lowest, Highest], always written.
template <int Preferences::*Member, int Lowest, int Highest> constexpr Field number(const char* key)
{
    return { key,
        [](const QSettings& s, const QString& k, Preferences& p) {
            p.*Member = readInt(s, k, Lowest, Highest).value_or(p.*Member);
        },
        [](QSettings& s, const QString& k, const Preferences& p) { s.setValue(k, p.*Member); },
        sameValue<Member> };
}

bool hasSortColumn(const Preferences& p)
{
    // A column counts only when it is present and within [0, SortColumnCount).
    return p.sortColumn && *p.sortColumn >= 0 && *p.sortColumn < Preferences::SortColumnCount;
}

// The file's keys, in the order they are read: the sort's direction after its column.
const Field kFields[] = {
    folder<&Preferences::lastFolder>("browse/lastFolder"),
    flag<&Preferences::allPictureTypes>("browse/allPictureTypes"),
    flag<&Preferences::colourManaged>("display/colourManaged"),
    bytes<&Preferences::windowGeometry>("window/geometry"),
    bytes<&Preferences::windowState>("window/state"),
    bytes<&Preferences::splitters>("window/splitters"),
    { "list/sortColumn",
        [](const QSettings& s, const QString& k, Preferences& p) {
            // No value_or here: a missing or out-of-range column leaves no sort column at all.
            p.sortColumn = readInt(s, k, 0, Preferences::SortColumnCount - 1);
        },
        [](QSettings& s, const QString& k, const Preferences& p) {
            // The 0 is never written, since with no column the key is removed.
            writeOrRemove(s, k, hasSortColumn(p) ? *p.sortColumn : 0, hasSortColumn(p));
        },
        sameValue<&Preferences::sortColumn> },
    // A direction without a column means nothing, and is not kept.
    { "list/sortAscending",
        [](const QSettings& s, const QString& k, Preferences& p) {
            // This relies on list/sortColumn coming first in kFields: when no column was read, the
            // stored direction is ignored.
            if (p.sortColumn)
                p.sortAscending = readBool(s, k).value_or(p.sortAscending);
        },
        [](QSettings& s, const QString& k, const Preferences& p) {
            writeOrRemove(s, k, p.sortAscending, hasSortColumn(p));
        },
        [](const Preferences& a, const Preferences& b) {
            // Also compares whether a column is kept, so that gaining or losing a column rewrites
            // or removes this key in saveChanges even when the direction is unchanged.
            return a.sortAscending == b.sortAscending && hasSortColumn(a) == hasSortColumn(b);
        } },
    { "list/view",
        [](const QSettings& s, const QString& k, Preferences& p) {
            const QString view = s.value(k).toString().trimmed();
            // Only these two words, in any case, change the view; any other text keeps the
            // default.
            if (view.compare(QLatin1String("thumbnails"), Qt::CaseInsensitive) == 0)
                p.thumbnailView = true;
            else if (view.compare(QLatin1String("details"), Qt::CaseInsensitive) == 0)
                p.thumbnailView = false;
        },
        [](QSettings& s, const QString& k, const Preferences& p) {
            s.setValue(k, p.thumbnailView ? QStringLiteral("thumbnails") : QStringLiteral("details"));
        },
        sameValue<&Preferences::thumbnailView> },
    { "list/thumbnailSize",
        [](const QSettings& s, const QString& k, Preferences& p) {
            // A size outside [SmallestThumbnail, LargestThumbnail] keeps the default.
            p.thumbnailSize = readInt(s, k, Preferences::SmallestThumbnail, Preferences::LargestThumbnail)
                                  .value_or(p.thumbnailSize);
        },
        [](QSettings& s, const QString& k, const Preferences& p) { s.setValue(k, p.thumbnailSize); },
        sameValue<&Preferences::thumbnailSize> },
    flag<&Preferences::shuffle>("show/shuffle"),
    flag<&Preferences::includeSubfolders>("show/includeSubfolders"),
    flag<&Preferences::caption>("show/caption"),
    flag<&Preferences::slowZoom>("show/slowZoom"),
    number<&Preferences::slowZoomAmount, 100, 130>("show/slowZoomAmount"),
    // A screen's name: printable text of a sensible length; "main" is the
    // main window's screen, "all" every screen.
    { "show/screen",
        [](const QSettings& s, const QString& k, Preferences& p) {
            const QVariant value = s.value(k);
            const QString name
                = value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
            const bool printable = std::all_of(name.begin(), name.end(), [](QChar c) { return c.isPrint(); });
            // "main", and any name longer than 128 or with an unprintable character, read as
            // empty, which means the main window's screen. "all" and other names are kept as they
            // are.
            p.showScreen
                = name == QLatin1String("main") || name.size() > 128 || !printable ? QString() : name;
        },
        [](QSettings& s, const QString& k, const Preferences& p) {
            // Empty is written as "main", so the file always holds a word, and the read above
            // turns it back to empty.
            s.setValue(k, p.showScreen.isEmpty() ? QStringLiteral("main") : p.showScreen);
        },
        sameValue<&Preferences::showScreen> },
};

} // namespace

Preferences Preferences::load()
{
    return load(userSettings());
}

bool Preferences::save() const
{
    QSettings settings = userSettings();
    save(settings);
    // sync writes the file now; status then reports whether the write or the parse of the file
    // failed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString Preferences::filePath()
{
    return userSettings().fileName();
}

Preferences Preferences::load(const QSettings& settings)
{
    // Starts from the defaults, then reads every key in table order.
    Preferences p;
    for (const Field& field : kFields)
        field.read(settings, QLatin1String(field.key), p);
    return p;
}

void Preferences::save(QSettings& settings) const
{
    // Writes every key, including those that equal their defaults.
    for (const Field& field : kFields)
        field.write(settings, QLatin1String(field.key), *this);
}

void Preferences::saveChanges(QSettings& settings, const Preferences& before) const
{
    // Only fields that differ from `before` are written; keys of unchanged fields stay as the file
    // has them.
    for (const Field& field : kFields)
        if (!field.same(*this, before))
            field.write(settings, QLatin1String(field.key), *this);
}
