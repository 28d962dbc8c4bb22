#include "settings/preferencestore.h"

#include <QFileInfo>
#include <QSettings>

#include <utility>

PreferenceStore::PreferenceStore(QObject* parent)
    : QObject(parent)
{
}

PreferenceStore::Stamp PreferenceStore::stampNow()
{
    const QFileInfo info(Preferences::filePath());
    if (!info.exists())
        return {};
    return { true, info.size(), info.lastModified() };
}

void PreferenceStore::load()
{
    m_stamp = stampNow();
    m_loaded = true;
    take(Preferences::load());
}

void PreferenceStore::reloadIfChanged()
{
    // A store that never read the file (a window a test drives) keeps to
    // what it was given.
    if (!m_loaded || stampNow() == m_stamp)
        return;
    load();
}

void PreferenceStore::take(const Preferences& read)
{
    if (read == m_values)
        return;
    const Preferences before = std::exchange(m_values, read);
    emit changed(m_values, before);
}

bool PreferenceStore::set(const Preferences& next)
{
    if (next == m_values)
        return true;
    const Preferences before = std::exchange(m_values, next);
    QSettings file(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantora"), QStringLiteral("Vantora"));
    next.saveChanges(file, before);
    file.sync();
    const bool written = file.status() == QSettings::NoError;
    // What this store wrote is no news to it.
    if (m_loaded)
        m_stamp = stampNow();
    emit changed(m_values, before);
    return written;
}
