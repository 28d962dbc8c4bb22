#pragma once

#include <QtGlobal>

// How a picture will be decoded and what that holds, worked out from its
// header before a byte of pixels is read: the budget is taken for it, and
// the codec decodes as it says.
struct DecodePlan {
    // What a decode on one thread holds, the picture handed back included.
    qint64 bytes = 0;
    // What a second thread adds (a JPEG read by ParallelJpeg: the file in
    // memory and that thread's share); 0 when one thread decodes it.
    qint64 twoThreadBytes = 0;

    bool twoThreads() const { return twoThreadBytes > 0; }
    qint64 totalBytes() const { return bytes + twoThreadBytes; }
};
