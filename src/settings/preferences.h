#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QSettings;

// What the program remembers for the user beyond config.cfg, kept with
// QSettings in the desktop's place ($XDG_CONFIG_HOME/Vantora/Vantora.conf,
// INI) under keys others may set too. A value that is missing, of the wrong
// type or out of range reads as its default. Each field is one row of the
// table in preferences.cpp (its key, its type and its rule); the program
// holds them in one PreferenceStore.
struct Preferences {
    QString lastFolder; // browse/lastFolder (PathCodec text); empty: none
    bool allPictureTypes = false; // browse/allPictureTypes
    QByteArray windowGeometry; // window/geometry (QWidget::saveGeometry); empty: none
    QByteArray windowState; // window/state (QMainWindow::saveState); empty: none
    QByteArray splitters; // window/splitters (QSplitter::saveState); empty: none
    // list/sortColumn: 0 "Name", 1 "Size(Bytes)", 2 "Modified", 3 "Taken"; none: the
    // listing's own order.
    std::optional<int> sortColumn;
    bool sortAscending = true; // list/sortAscending, with a sortColumn only
    // list/view: "details" (false) or "thumbnails" (true)
    bool thumbnailView = false;
    int thumbnailSize = 256; // list/thumbnailSize, the grid's cells in pixels
    bool shuffle = false; // show/shuffle
    bool includeSubfolders = false; // show/includeSubfolders
    bool caption = false; // show/caption
    // show/slowZoom: a standing picture zooms and pans slowly, by
    // show/slowZoomAmount per cent of its resting size (100..130)
    bool slowZoom = false;
    int slowZoomAmount = 115;
    // show/screen: the screen a show covers by its name, as the system
    // reports it; "all": every screen; empty (written "main"): the main
    // window's screen
    QString showScreen;
    // display/colourManaged: pictures converted to the screen's colours
    bool colourManaged = true;

    // How many columns the picture list has (ListColumns::Count): the
    // sort column is one of them.
    static constexpr int SortColumnCount = 4;
    static constexpr int SmallestThumbnail = 96;
    static constexpr int LargestThumbnail = 512;

    bool operator==(const Preferences&) const = default;

    // The user's Vantora.conf, read or written whole; the program goes
    // through its PreferenceStore instead.
    static Preferences load();
    // Returns false when the file could not be written.
    bool save() const;
    static QString filePath();

    static Preferences load(const QSettings& settings);
    void save(QSettings& settings) const;
    // Writes only the keys whose values differ from `before`, so that keys
    // another program set meanwhile keep what it set.
    void saveChanges(QSettings& settings, const Preferences& before) const;
};
