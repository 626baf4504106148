// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cmath>

namespace bandpass {

// Positions on the window are in twips, 1/1440 inch: 15 twips a pixel on a
// screen of 96 dots per inch. This is the one conversion the window and its
// drawing surface share. The tests and the end-to-end checker never compute
// an expected place with it: theirs are written down by hand or converted
// with arithmetic of their own, so that a fault here shows.
constexpr double PixelsPerTwip(double dotsPerInch) { return dotsPerInch / 1440.0; }

// The pixel nearest to `twips`, when it lies in [0, limit); false for
// coordinates outside (NaN and infinities included), so nothing out of range
// ever reaches the conversion to int.
inline bool TwipsToPixel(double twips, double pixelsPerTwip, int limit, int& pixel) {
  // The nearest pixel is floor(shifted), which lies in [0, limit) exactly when
  // shifted does (limit is whole); there truncation is that floor. Every point
  // drawn comes through here, and floor() is no single instruction on x86-64.
  const double shifted = (twips * pixelsPerTwip) + 0.5;
  if (!(shifted >= 0.0 && shifted < static_cast<double>(limit))) return false;
  pixel = static_cast<int>(shifted);
  return true;
}

// A control's place or size in whole pixels; twips of the window layout are
// always small and finite.
inline int TwipsToPixels(double twips, double pixelsPerTwip) {
  return static_cast<int>(std::lround(twips * pixelsPerTwip));
}

}  // namespace bandpass
