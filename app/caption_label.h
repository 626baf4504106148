// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>
#include <QString>

namespace bandpass {

// A label of the window. One that fits takes the exact size of its caption in
// its font each time the caption is set, keeping its left and top; the others
// keep their size and clip the caption. It fills its own background, with
// the window's colour, under the caption.
class CaptionLabel final : public QLabel {
 public:
  CaptionLabel(bool fits, QWidget* parent);

  void SetCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool fits_;
};

}  // namespace bandpass
