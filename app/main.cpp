// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QIcon>

#if defined(Q_OS_WASM) && QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <emscripten/val.h>
#endif

#include "app/application_setup.h"
#include "app/form1.h"
#include "app/trace.h"

// The parameters go unused, but Qt's entry point for Windows programs calls
// main(int, char**) (as qMain), so it must have them.
int main(int /*argc*/, char** /*argv*/) {
  // The program takes no command line and reads no files, so the toolkit is
  // given the program's name alone: none of its own options (-reverse,
  // -stylesheet FILE, ...) can reach it. QApplication keeps a reference to
  // both, hence the static storage.
  static char name[] = "bandpass";
  static char* arguments[] = {name, nullptr};
  static int count = 1;
#if defined(Q_OS_WASM) && QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  // From Qt 6.5 on, the page's keys reach the window through a hidden
  // <input> of Qt's, which takes the page's focus whenever the window's
  // focus moves: away from the elements that mirror the window's controls
  // for assistive technology (app/web_mirror.h), which move it. As Qt 6.4
  // does, only a touch screen, whose soft keyboard types into that input,
  // gets it; elsewhere the keys reach the window through its own element.
  // No input method is named "none".
  if (emscripten::val::global("navigator")["maxTouchPoints"].as<int>() < 1) qputenv("QT_IM_MODULE", "none");
#endif
  QApplication app(count, arguments);
  bandpass::SetUpApplication();
  bandpass::TraceWindowSystem(app);
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.bandpass.bandpass"));
#ifndef Q_OS_WASM
  // In a browser the page's own icons (its favicon, its manifest's) stand
  // for the program, and the window, which fills the page, shows none.
  QIcon icon;
  for (const char* size : {"16x16", "32x32", "48x48", "256x256"}) {
    icon.addFile(QStringLiteral(":/icons/%1/apps/bandpass.png").arg(QLatin1String(size)));
  }
  QApplication::setWindowIcon(icon);
#endif
  bandpass::Form1 window;
#ifdef Q_OS_WASM
  // In a browser the window fills the page, which has no title bar to carry.
  window.showFullScreen();
#else
  window.showMaximized();
#endif
  return QApplication::exec();
}
