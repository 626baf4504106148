// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Run under node, a test program of the browser build sees the variables of
// the process that started it (ctest sets QT_QPA_PLATFORM, LANG, ...); the
// run-time's own environment would otherwise hold only its defaults.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process === 'object' && process.env && typeof ENV === 'object') {
    for (const name of Object.keys(process.env)) ENV[name] = process.env[name];
  }
});

// Node 18 and later have fetch(), which this run-time then tries on the
// path of the program's .wasm as if it were an address; the file is read
// here instead.
if (typeof process === 'object' && typeof require === 'function' && !Module['wasmBinary']) {
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
}
