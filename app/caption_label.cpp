// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/caption_label.h"

#include <QFontMetrics>

namespace bandpass {

CaptionLabel::CaptionLabel(bool fits, QWidget* parent) : QLabel(parent), fits_(fits) {}

void CaptionLabel::SetCaption(const QString& caption) {
  setText(caption);
  if (fits_) {
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(caption), metrics.height());
  }
}

}  // namespace bandpass
