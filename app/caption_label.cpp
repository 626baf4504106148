// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/caption_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace bandpass {

CaptionLabel::CaptionLabel(bool fits, QWidget* parent) : QLabel(parent), fits_(fits) {}

void CaptionLabel::SetCaption(const QString& caption) {
  setText(caption);
  if (fits_) {
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(caption), metrics.height());
  }
}

// The background is painted here rather than by Qt (autoFillBackground), so
// that Qt does not count the label as opaque: in the browser, Qt 6.4 shows
// the labels it counts as opaque as black boxes once a zoom has changed the
// window's device pixel ratio. The window now paints under a label first;
// what shows is the same.
void CaptionLabel::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
  }
  QLabel::paintEvent(event);
}

}  // namespace bandpass
