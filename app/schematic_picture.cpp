// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/schematic_picture.h"

#include <QPixmap>

#include "app/schematic.h"

namespace bandpass {

SchematicPicture::SchematicPicture(QWidget* parent) : QLabel(parent) { ShowAtRatio(devicePixelRatioF()); }

void SchematicPicture::paintEvent(QPaintEvent* event) {
  if (pixmap().devicePixelRatio() != devicePixelRatioF()) ShowAtRatio(devicePixelRatioF());
  QLabel::paintEvent(event);
}

void SchematicPicture::ShowAtRatio(qreal ratio) { setPixmap(QPixmap::fromImage(MakeSchematicImage(ratio))); }

}  // namespace bandpass
