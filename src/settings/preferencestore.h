#pragma once

#include "settings/preferences.h"

#include <QDateTime>
#include <QObject>

// The user's preferences, one copy for the whole program. Read from
// Vantora.conf at the start (load) and again only when the file changed
// under us, as another Vantora or a hand edit changes it (reloadIfChanged);
// every change goes to the file at once, and `changed` tells whoever
// follows a preference, so no one reads the file or applies it by hand.
class PreferenceStore : public QObject
{
    Q_OBJECT
public:
    // Holds the defaults until load().
    explicit PreferenceStore(QObject* parent = nullptr);

    const Preferences& values() const { return m_values; }

    // Reads the file; `changed` when the values differ from those held.
    void load();
    // Once loaded, reads the file again when its time or size is not what
    // this store last read or wrote.
    void reloadIfChanged();
    // Makes `next` the preferences: the keys that differ are written at
    // once (keys another program set meanwhile keep what it set), then
    // `changed` is told. False when the file could not be written; the new
    // values hold for the run all the same.
    bool set(const Preferences& next);

signals:
    void changed(const Preferences& now, const Preferences& before);

private:
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampNow();
    void take(const Preferences& read);

    Preferences m_values;
    Stamp m_stamp;
    bool m_loaded = false;
};
