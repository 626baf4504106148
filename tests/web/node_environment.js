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

// Qt 6.8 reads the browser's language from navigator, which node 20 lacks:
// without it the program stops at its first line, silently. The stand-in
// speaks the language of the process's locale (LANG=it_IT.UTF-8: it-IT), as
// the page speaks the browser's.
if (typeof process === 'object' && typeof globalThis.navigator === 'undefined') {
  const locale = (process.env.LC_ALL || process.env.LANG || '').split('.')[0];
  const language = /^[a-z]{2,3}(_[A-Z]{2})?$/.test(locale) ? locale.replace('_', '-') : 'en-US';
  globalThis.navigator = { language: language, languages: [language], userAgent: 'node' };
}

// Node 18 and later have fetch(), which this run-time then tries on the
// path of the program's .wasm as if it were an address; the file is read
// here instead.
if (typeof process === 'object' && typeof require === 'function' && !Module['wasmBinary']) {
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
}
