// Independent image readers for tests: decoding with ImageMagick (installed by
// scripts/deps.sh) and finding sample pictures that Debian packages ship.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Graphics.h"

namespace gwtest {

// The first existing file matching a pattern with wild cards in its folder part or
// name (for example "/usr/lib/python3*/test/imghdrdata/python.png"); empty when none.
QString FindSystemFile(const QString& Pattern);

// A picture as ImageMagick decodes it: 8-bit red, green, blue, alpha per pixel.
struct TExternalImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgba;
  const uint8_t* At(int X, int Y) const { return &Rgba[(static_cast<size_t>(Y) * Width + X) * 4]; }
};

// Decodes the first image of File; false with Error filled when ImageMagick fails.
bool ReadWithImageMagick(const QString& File, TExternalImage& Out, QString& Error);
// Runs ImageMagick's convert with Arguments; false with Error on failure.
bool RunConvert(const QStringList& Arguments, QString& Error);
// identify -format Format File[0], read as Latin-1; empty on failure.
QString Identify(const QString& File, const QString& Format, const QStringList& Extra = {});

// Compares a decoded bitmap (any format; 32-bit alpha compared when WithAlpha) with the
// external reader's pixels; a readable first difference on failure.
::testing::AssertionResult SameAsExternal(const TExternalImage& Expected, const TBitmap& Actual, bool WithAlpha);

}  // namespace gwtest
