#pragma once

#include "catalogue/scandisk.h"

#include <atomic>

namespace ScanDisk
{

// Lists the pictures of `folder` and of every folder below it, the files of
// each folder before its subfolders. Links are followed after the real
// folders, and each folder (by device and inode) is entered once, so a link
// to a parent or to a sibling adds nothing twice and never loops. Unreadable folders are skipped.
// Batches reach `sink` as they fill, and at the latest every `flushMs`
// milliseconds while pictures are found, so a show can start at once. Returns
// false when the sink or `cancelled` ended the walk early.
bool scanTree(const QString& folder, const ScanSink& sink, PictureTypes types, std::size_t batchSize = 512,
    int flushMs = 100, const std::atomic<bool>* cancelled = nullptr);

} // namespace ScanDisk
