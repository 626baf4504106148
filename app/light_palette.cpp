// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/light_palette.h"

#include <QColor>

namespace bandpass {

QPalette LightPalette() {
  const QColor window(239, 239, 239);
  const QColor text = Qt::black;
  const QColor base = Qt::white;
  // Each shade is worked from the window grey: lighter(150) would make 239 into 358, which tops
  // 255, so light comes out pure white; darker(130) gives 239·100/130 ≈ 183 and darker(150) gives
  // about 159.
  const QColor light = window.lighter(150);
  const QColor mid = window.darker(130);
  const QColor dark = window.darker(150);
  const QColor shadow = dark.darker(135);
  const QColor highlight(48, 140, 198);
  const QColor disabledText(190, 190, 190);
  const QColor disabledHighlight(145, 145, 145);
  QColor placeholder = text;
  // Half-transparent black, so placeholder text stays paler than typed text over whatever base it
  // sits on.
  placeholder.setAlpha(128);

  // The constructor fills every group alike and derives the roles it is not given; the calls below
  // then override single roles.
  QPalette palette(text, window, light, dark, mid, text, base);
  palette.setBrush(QPalette::Midlight, mid.lighter(110));
  palette.setBrush(QPalette::Button, window);
  palette.setBrush(QPalette::Shadow, shadow);
  palette.setBrush(QPalette::HighlightedText, Qt::white);
  // Only the Disabled group is changed here, so active and inactive controls keep the black text.
  palette.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
  palette.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
  palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
  palette.setBrush(QPalette::Disabled, QPalette::Base, window);
  palette.setBrush(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
  palette.setBrush(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
  palette.setBrush(QPalette::Active, QPalette::Highlight, highlight);
  palette.setBrush(QPalette::Inactive, QPalette::Highlight, highlight);
  palette.setBrush(QPalette::Disabled, QPalette::Highlight, disabledHighlight);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  palette.setBrush(QPalette::Active, QPalette::Accent, highlight);
  palette.setBrush(QPalette::Inactive, QPalette::Accent, highlight);
  palette.setBrush(QPalette::Disabled, QPalette::Accent, disabledHighlight);
#endif
  // With no group named, this sets the role in all three groups at once.
  palette.setBrush(QPalette::PlaceholderText, placeholder);
  // Mark the roles the constructor filled in as set too, so that none of
  // them falls back to the application's palette in a child control.
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      // The loops rely on the enums counting up from zero.
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      palette.setBrush(g, r, palette.brush(g, r));
    }
  }
  return palette;
}

}  // namespace bandpass
