// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>
#include <QPixmap>

class QEvent;
class QPaintEvent;

namespace bandpass {

// The picture of the schematic (app/schematic.h), drawn for the device pixel
// ratio it is shown at: when it is shown, and when its window reaches a
// screen of another ratio (or, from Qt 6.6, the ratio of its screen changes),
// it draws the picture anew for that ratio, so it stays crisp at 200 % and is
// exactly the 1x bitmap at 100 %. It keeps the picture of the ratio it
// showed before, so that a window going back and forth between two screens
// draws each picture once. Painting only shows the picture it holds; a paint
// that finds it of another ratio (the screen's own ratio changed under a Qt
// that sends no event for that) has it drawn anew just after.
class SchematicPicture final : public QLabel {
 public:
  explicit SchematicPicture(QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void FollowRatio();

  QPixmap previous_;  // the picture shown before the current one, or none
};

}  // namespace bandpass
