// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A program linked with Qt for WebAssembly is a module that a page starts.
// Run under node as a program of its own (a test), it is started here, and
// its exit status becomes the process's.
if (typeof require === 'function' && typeof module === 'object' && require.main === module) {
  createQtAppInstance({
    quit: function (status) {
      process.exit(status);
    },
  });
}
