// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QIcon>

#include "app/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.bandpass.bandpass"));
  QIcon icon;
  for (const char* size : {"16x16", "32x32", "48x48", "256x256"}) {
    icon.addFile(QStringLiteral(":/icons/%1/apps/bandpass.png").arg(QLatin1String(size)));
  }
  QApplication::setWindowIcon(icon);
  bandpass::Form1 window;
  window.showMaximized();
  return QApplication::exec();
}
