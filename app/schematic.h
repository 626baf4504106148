// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QtGlobal>

namespace bandpass {

// Width and height of the circuit picture, in logical pixels.
inline constexpr int kSchematicWidth = 588;
inline constexpr int kSchematicHeight = 166;

// Draws the band-pass ladder (source, R1, C2/L2 shunt pair, C1-L1 series
// pair, C2/L2 shunt pair, load R2, output) as black line art on white, at
// `devicePixelRatio` device pixels a logical pixel: always 588 x 166 logical
// pixels, 1176 x 332 device pixels at ratio 2, each shape and text drawn at
// that resolution rather than scaled up. The result is Format_RGB32 and holds
// only 0xFF000000 and 0xFFFFFFFF, at every ratio.
QImage MakeSchematicImage(qreal devicePixelRatio = 1.0);

// What the picture shows, in words, for a screen reader: a short name and a
// description of the ladder, in Italian like the window.
inline constexpr const char* kSchematicAccessibleName = "Schema del filtro passa banda";
inline constexpr const char* kSchematicDescription =
    "Rete a scala simmetrica: all'ingresso R1 in serie, poi C2 e L2 in parallelo verso massa, "
    "C1 e L1 in serie, ancora C2 e L2 in parallelo verso massa, e il carico R2 all'uscita.";

}  // namespace bandpass
