// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace bandpass {

// The family of the window's face, Liberation Sans. The browser build
// carries a copy cut to what it draws, which Liberation Sans's licence has
// renamed: "Bandpass Sans".
QString WindowFace();

// What the program changes for the whole application rather than for its
// window: the face that stands in for "MS Sans Serif" (Liberation Sans, else
// DejaVu Sans: sans-serif faces, as it is) and for the Windows dialog
// face where it is missing (under Wine), and, from Qt 6.8, the request
// for the light colour scheme, so that the style draws its frames and bevels
// for the light palette the window keeps (app/light_palette.h).
//
// Called once, after the QGuiApplication (or QApplication) exists and before
// any window or font is made: by main(), by the window tests, by the window's
// fuzz target, by click_bench and by the end-to-end checker, which must
// render captions as the program does.
void SetUpApplication();

}  // namespace bandpass
