// What the test programs add to cmake/precompiled.h.
#pragma once

#include "precompiled.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#if __has_include(<QTest>)
#include <QSignalSpy>
#include <QTest>
#endif
