#pragma once

#include <QString>

// A phone's 12-megapixel HEIC of photographic content in /tmp, made on
// first use; empty when libheif has no HEVC encoder here.
QString heicPhoto();
