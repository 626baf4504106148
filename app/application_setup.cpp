// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/application_setup.h"

#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QStyleHints>

namespace bandpass {

void SetUpApplication() {
  const QStringList sansFaces{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sansFaces);
  // On Windows the default face is the system's message font. Under Wine it
  // is "MS Shell Dlg", an alias that no font answers to, and the toolkit then
  // falls back to the first face it knows, a serif one. A substitution is
  // used only for a face that is missing, so on Windows itself, where the
  // message font exists, nothing changes.
  QFont::insertSubstitutions(QStringLiteral("MS Shell Dlg"), sansFaces);
  QFont::insertSubstitutions(QStringLiteral("MS Shell Dlg 2"), sansFaces);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Light);
#endif
}

}  // namespace bandpass
