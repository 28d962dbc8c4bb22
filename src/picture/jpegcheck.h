#pragma once

class QIODevice;

namespace JpegCheck
{

// True when the JPEG on `device` runs from its start-of-image marker through
// every segment and scan to its end-of-image marker. A file cut short (a copy
// that broke off) lacks the end; Qt's decoder would paint the missing part
// grey and report success. Data after the end (a phone's motion-photo video)
// is allowed. Reads the file in small chunks; the device is left at its start.
bool isComplete(QIODevice& device);

struct Shape {
    bool complete = false;
    // Progressive pictures make the decoder hold the whole picture's
    // coefficients (about 3 bytes a pixel) whatever size it is decoded at.
    bool progressive = false;
};
Shape inspect(QIODevice& device);

} // namespace JpegCheck
