#pragma once

#include "support/hostilefixtures.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace picturefixtures
{

using testsupport::gifClaiming;
using testsupport::pngClaiming;
using testsupport::withCommentFlood;
using testsupport::withExifLoop;

// Left half red, right half blue, so that a turn shows.
QByteArray jpeg(int w, int h, int quality = 90);
QByteArray progressiveJpeg(int w, int h);
// Overwrites the size in the frame header (baseline or progressive).
QByteArray claimingSize(QByteArray jpeg, int w, int h);
// The mean difference of each colour channel, 0..255 (255 when the sizes differ).
double meanDifference(const QImage& a, const QImage& b);

// A folder of test files, removed afterwards even when a name is not UTF-8.
class PictureFolder : public ::testing::Test
{
protected:
    // Written byte by byte, so that a name that is not UTF-8 stays exact.
    QString write(const QByteArray& name, const QByteArray& content);
    QString fifo(const QByteArray& name);
    QString folder(const QByteArray& name);
    QString link(const QByteArray& name, const QString& target);
    void TearDown() override;

    QTemporaryDir m_dir;
};

} // namespace picturefixtures
