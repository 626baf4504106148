// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QEvent>
#include <QScreen>
#include <QtGlobal>
#include <QWidget>

#include "app/twips.h"

namespace bandpass {

// Logical pixels a twip on the screen `widget` is on: 1/15 at 96 dots per
// inch, the usual density, which is also taken while it is on no screen.
inline double ScreenPixelsPerTwip(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  return PixelsPerTwip(screen != nullptr ? screen->logicalDotsPerInch() : 96.0);
}

// True for the events Qt sends every widget of a window that has moved to
// another screen or whose device pixel ratio has changed (from Qt 6.6 on, a
// change of ratio on the same screen has an event of its own).
inline bool IsNewScreenOrRatio(QEvent::Type type) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  if (type == QEvent::DevicePixelRatioChange) return true;
#endif
  return type == QEvent::ScreenChangeInternal;
}

}  // namespace bandpass
