// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

namespace bandpass {

// Width and height of the circuit picture, in pixels.
inline constexpr int kSchematicWidth = 588;
inline constexpr int kSchematicHeight = 166;

// Draws the band-pass ladder (source, R1, C2/L2 shunt pair, C1-L1 series
// pair, C2/L2 shunt pair, load R2, output) as black line art on white.
// The result is Format_RGB32 and holds only 0xFF000000 and 0xFFFFFFFF.
QImage MakeSchematicImage();

}  // namespace bandpass
