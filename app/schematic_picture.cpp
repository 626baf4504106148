// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/schematic_picture.h"

#include <QEvent>
#include <QMetaObject>
#include <QPixmap>
#include <QtGlobal>

#include "app/schematic.h"
#include "app/screen_twips.h"

namespace bandpass {

SchematicPicture::SchematicPicture(QWidget* parent) : QLabel(parent) { FollowRatio(); }

bool SchematicPicture::event(QEvent* event) {
  if (event->type() == QEvent::Show || IsNewScreenOrRatio(event->type())) FollowRatio();
  return QLabel::event(event);
}

void SchematicPicture::paintEvent(QPaintEvent* event) {
  if (!pixmap().isNull() && pixmap().devicePixelRatio() != devicePixelRatioF()) {
    QMetaObject::invokeMethod(this, &SchematicPicture::FollowRatio, Qt::QueuedConnection);
  }
  QLabel::paintEvent(event);
}

// Shows the picture for the ratio when the one it holds is of another: the
// one kept from before if that is of this ratio, else one drawn anew. Never
// called while painting: setting a pixmap asks for another layout and paint.
void SchematicPicture::FollowRatio() {
  const qreal ratio = devicePixelRatioF();
  if (!pixmap().isNull() && pixmap().devicePixelRatio() == ratio) return;
  const QPixmap next = !previous_.isNull() && previous_.devicePixelRatio() == ratio
                           ? previous_
                           : QPixmap::fromImage(MakeSchematicImage(ratio));
  previous_ = pixmap();
  setPixmap(next);
}

}  // namespace bandpass
