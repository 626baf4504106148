// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Run before the program starts (linked in with emscripten's --pre-js).
// Qt asks the browser, as it starts, for the clipboard's permissions
// ("clipboard-read" and "clipboard-write") and never looks at the answer.
// WebKit (Safari) knows neither name and rejects both queries, which its
// console then shows as unhandled errors on every start. Those queries
// still reject for whoever asks; a handler that does nothing is added to
// them only, so that an answer nobody waits for is not reported.
if (typeof navigator === 'object' && navigator.permissions && typeof navigator.permissions.query === 'function' &&
    !navigator.permissions.bandpassQuietClipboard) {
  const permissions = navigator.permissions;
  const query = permissions.query.bind(permissions);
  permissions.query = (descriptor, ...rest) => {
    const answer = query(descriptor, ...rest);
    if (descriptor && /^clipboard-/.test(descriptor.name) && answer && typeof answer.catch === 'function') {
      answer.catch(() => {});
    }
    return answer;
  };
  permissions.bandpassQuietClipboard = true;
}
