// Headers nearly every file of a target includes, parsed once per target
// instead of once per file (cmake/PrecompiledHeaders.cmake). Each group is
// taken only where the target can see it.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#if __has_include(<QImage>)
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#endif

#if __has_include(<QWidget>)
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QWidget>
#endif
