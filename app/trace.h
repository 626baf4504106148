// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

class QCoreApplication;

namespace bandpass {

// The order of what the program does, for tests that check order rather
// than speed: with the environment variable BANDPASS_TRACE naming a file,
// the program appends a line to it for each event below, as it happens,
// on the window's thread; without it, nothing is written and nothing is
// watched. A line is written at once (no buffering), so a test that holds
// the program reads everything that came before. In the browser the lines
// go onto the page's array globalThis.bandpassTrace instead, while a test
// has put one there.
//
//   slice-begin, slice-end   a slice of drawing from the event loop
//   slice-held               a slice's turn while a test holds the drawing
//                            (DrawingHeldForTesting)
//   drawing-end              the drawing has ended (or a clear dropped it)
//   close                    the window was asked to close
//   client-message A         an X11 client message for the window, its
//                            first datum A (the protocol's atom, in
//                            decimal: _NET_WM_PING for a window manager's
//                            ping), as the window's thread takes it up
//   wm-null                  on Windows, a WM_NULL message for a window, as
//                            its window procedure takes it up
bool TraceOn();
void Trace(std::string_view line);

// In the browser, for a slice of drawing about to begin: true while a test
// has set the page's globalThis.bandpassHoldDrawing to true, or to a number
// of slices that has run out (each slice let through counts one down).
// Drawing from the event loop then takes no step, its slices only come
// round again, so that the test can send input that must meet a drawing
// under way, however fast the machine (elsewhere a test holds the whole
// program with SIGSTOP). Always false outside the browser.
bool DrawingHeldForTesting();

// Watches the window system's messages for the trace, when it is on.
void TraceWindowSystem(QCoreApplication& application);

}  // namespace bandpass
