// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPalette>

namespace bandpass {

// The toolkit's light default palette, built from its colours rather than
// asked of the platform: the plot's colours are fixed (a near-black grid,
// black axes, pure blue and pure red) and can be read only on a light
// background, so the window keeps these colours under a dark desktop scheme
// too. On a light desktop this is the palette the window has anyway. Every
// role of every group is set, so nothing of a platform or style palette
// reaches the window or its controls.
QPalette LightPalette();

}  // namespace bandpass
