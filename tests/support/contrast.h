// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The contrast ratio of two colours as WCAG 2 defines it, for the window
// tests and the end-to-end checker alike: 1 for equal colours, 21 for black
// on white; text and plot lines need 3 : 1 at least.

#include <QRgb>

#include <algorithm>
#include <cmath>

namespace bandpass::testing {

// Relative luminance: each sRGB channel linearised, then weighted.
inline double Luminance(QRgb colour) {
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

inline double ContrastRatio(QRgb a, QRgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace bandpass::testing
