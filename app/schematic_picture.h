// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>

namespace bandpass {

// The picture of the schematic (app/schematic.h), drawn for the device pixel
// ratio it is shown at: when the window reaches a screen of another ratio, the
// next paint draws the picture anew for it, so it stays crisp at 200 % and is
// exactly the 1x bitmap at 100 %.
class SchematicPicture final : public QLabel {
 public:
  explicit SchematicPicture(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowAtRatio(qreal ratio);
};

}  // namespace bandpass
