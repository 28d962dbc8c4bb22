#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace picturefixtures
{

// Left half red, right half blue, so that a turn shows.
QByteArray jpeg(int w, int h, int quality = 90);
QByteArray progressiveJpeg(int w, int h);
// A small PNG whose header claims w x h (checksum made right again).
QByteArray pngClaiming(int w, int h);
// A tiny GIF whose screen and picture claim w x h.
QByteArray gifClaiming(int w, int h);
// EXIF in which both the next-IFD link and the EXIF sub-IFD pointer lead
// back to the first IFD, which holds `orientation`.
QByteArray withExifLoop(const QByteArray& jpeg, int orientation);
// Overwrites the size in the frame header (baseline or progressive).
QByteArray claimingSize(QByteArray jpeg, int w, int h);
// `count` empty comment segments right after the start marker.
QByteArray withCommentFlood(const QByteArray& jpeg, int count);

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
