#pragma once

#include <QtGlobal>

// Colours in config.cfg are Windows colour values, 0x00BBGGRR; Qt speaks
// 0xAARRGGBB. This is the one place that turns one into the other.
namespace ColorRef
{

// An opaque Qt colour value (QRgb) for a Windows colour value. Only the
// three low bytes count.
constexpr quint32 toRgb(qint32 colorRef)
{
    const quint32 v = quint32(colorRef);
    return 0xff000000u | ((v & 0xffu) << 16) | (v & 0xff00u) | ((v >> 16) & 0xffu);
}

// The Windows colour value of a Qt colour value; alpha is dropped.
constexpr qint32 fromRgb(quint32 rgb)
{
    return qint32(((rgb >> 16) & 0xffu) | (rgb & 0xff00u) | ((rgb & 0xffu) << 16));
}

} // namespace ColorRef
