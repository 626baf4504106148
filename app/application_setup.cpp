// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/application_setup.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QStyleHints>

namespace bandpass {

QString WindowFace() {
#ifdef BANDPASS_WEB_FONTS
  return QStringLiteral("Bandpass Sans");
#else
  return QStringLiteral("Liberation Sans");
#endif
}

void SetUpApplication() {
#if defined(BANDPASS_WEB_FONTS)
  // The page's faces, cut to what each draws. DejaVu Sans stands in, as in
  // Qt's own list of fallbacks, for what Liberation Sans lacks; DejaVu Sans
  // Mono, reached as any other face, for what both lack.
  for (const char* face :
       {"BandpassSans-Regular.ttf", "BandpassSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSansMono.ttf"}) {
    QFontDatabase::addApplicationFont(QStringLiteral(":/web-fonts/") + QLatin1String(face));
  }
#elif defined(BANDPASS_CARRY_FONT)
  QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
  QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
#endif
#ifdef __EMSCRIPTEN__
  // A page has no faces of its own: the default one is the face carried, at
  // the size of the Linux desktop's default.
  QFont defaultFont(WindowFace());
  defaultFont.setPointSizeF(9);
  QGuiApplication::setFont(defaultFont);
#endif
  const QStringList sansFaces{WindowFace(), QStringLiteral("DejaVu Sans")};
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
