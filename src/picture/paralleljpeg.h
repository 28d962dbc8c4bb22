#pragma once

#include "picture/decodebudget.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

// Decodes a baseline JPEG shrunk on two threads, for big camera pictures
// shown on a screen: reading the entropy-coded data is most of a shrunk
// decode and cannot be cut short, so the second thread starts reading
// near the middle of the data, at no particular code. Huffman codes fall
// back into step within a few blocks; once the first thread reaches a place where the second one
// started an MCU on the same bit, everything after it is the second
// thread's, its DC values shifted by the difference of the two
// predictions. Where they never meet, the first thread reads on alone.
// With restart markers (which many cameras write) the second thread starts
// right after one, its place known, and nothing needs falling into step.
namespace ParallelJpeg
{

enum class Outcome {
    Done,
    NotTaken, // not a picture this decoder takes
    Failed, // damaged data: libjpeg, which works round it, does better
    Cancelled,
};

struct Result {
    Outcome outcome = Outcome::NotTaken;
    QImage image; // Format_RGB32, as libjpeg sizes a decode shrunk by scaleNumerator/8
    bool split = false; // the second thread's half was used
};

// `scaleNumerator` from 1 to 4. Whether a picture is worth the second
// thread is JpegPlan::decide's question, asked before; with `secondThread`
// false the same decode runs on the calling thread alone.
Result decode(const uint8_t* bytes, std::size_t size, int scaleNumerator,
    const DecodeBudget::Abandoned& abandoned, bool secondThread = true);

// At most what a decode of this picture adds to the picture it hands back:
// the second thread's coefficients and the places it may meet the first.
qint64 workingBytes(QSize stored, int scaleNumerator);

} // namespace ParallelJpeg
