// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser build leaves out Qt's style icons (those of file dialogs,
// message boxes, docks, title bars and group boxes, a third of a megabyte
// of PNG), which the window never draws: it has none of those parts, and it
// fills the page without a title bar. QApplication still registers them at
// start-up, by these names; with nothing to register, they do nothing.

int qInitResources_qstyle();
int qCleanupResources_qstyle();

int qInitResources_qstyle() {
  return 1;
}

int qCleanupResources_qstyle() {
  return 1;
}
