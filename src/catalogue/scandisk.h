#pragma once

#include "catalogue/textformats.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <sys/stat.h>

namespace ScanDisk
{

// Which files a scan lists, by the extensions of the picture types' table
// (::PictureTypes).
enum class PictureTypes {
    JpegOnly, // names ending in ".jpg", JPEG's usual extension (the program's own default)
    AllTypes, // every extension of every type: .jpg .jpeg .jpe .jfif .png .webp .gif .bmp ...
};

// True when `name` (its `len` bytes, any letter case) ends in an extension
// of `types`.
bool isPictureName(const char* name, std::size_t len, PictureTypes types);

// One picture file found by a scan.
struct ScanEntry {
    QString path; // folder + name, bytes kept exactly (PathCodec)
    QString name; // the name as a person reads it (PathCodec::displayText)
    std::uint64_t size = 0;
    TextFormats::LocalTime modified; // last write, local time
    qint64 modifiedNs = 0; // the same, in nanoseconds since 1970: with the size, what the cache checks
};

// How a folder differs from its last listing: pictures that appeared, that
// went (by path), and that were rewritten (new size or time).
struct FolderChanges {
    std::vector<ScanEntry> added;
    std::vector<QString> removed;
    std::vector<ScanEntry> changed;
    bool isEmpty() const { return added.empty() && removed.empty() && changed.empty(); }
};

// Receives the entries in batches, in the order the folder lists them.
// Returning false ends the scan at once (a newer folder change wants the list).
using ScanSink = std::function<bool(std::span<const ScanEntry> batch)>;

// Lists the files of `folder` whose names end in ".jpg" in any letter case.
// Appends "/" to `folder` when it has none. Folders are skipped (a link counts
// as what it points to; a dangling link is skipped); hidden files are listed.
// An empty, missing or unreadable folder lists nothing. Returns false when
// the sink ended the scan early.
bool scanFolder(QString& folder, const ScanSink& sink, std::size_t batchSize = 512);
// The same for the files of `types`.
bool scanFolder(QString& folder, const ScanSink& sink, PictureTypes types, std::size_t batchSize = 512);

// Fills `item` for the file `name` (its raw bytes) of the folder `prefix`
// (a PathCodec text ending in "/") from its stat.
void fillEntry(
    ScanEntry& item, const QString& prefix, const char* name, std::size_t len, const struct stat& st);

} // namespace ScanDisk
