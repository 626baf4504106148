// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QScreen>
#include <QWidget>

#include "app/twips.h"

namespace bandpass {

// Logical pixels a twip on the screen `widget` is on: 1/15 at 96 dots per
// inch, the usual density, which is also taken while it is on no screen.
inline double ScreenPixelsPerTwip(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  return PixelsPerTwip(screen != nullptr ? screen->logicalDotsPerInch() : 96.0);
}

}  // namespace bandpass
