#pragma once

#include "catalogue/textformats.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace ScanDisk
{

// One "*.jpg" file found by a scan.
struct ScanEntry {
    QString path; // folder + name, bytes kept exactly (PathCodec)
    QString name; // the name as a person reads it (PathCodec::displayText)
    std::uint64_t size = 0;
    TextFormats::LocalTime modified; // last write, local time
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

} // namespace ScanDisk
