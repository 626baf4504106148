// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>
#include <utility>
#include <vector>

#include "app/control_table.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace bandpass {

class CaptionLabel;

// The controls of Form1 that the program reads, writes or connects, each with
// its own type. Filled once, as the controls are made from the table; nothing
// is looked up by its name afterwards.
struct Form1Controls {
  QLineEdit* text1 = nullptr;
  QLineEdit* text2 = nullptr;
  QLineEdit* text3 = nullptr;
  QLineEdit* text4 = nullptr;
  QLineEdit* text5 = nullptr;
  QComboBox* combo1 = nullptr;
  QPushButton* command1 = nullptr;
  QPushButton* command2 = nullptr;
  QPushButton* command3 = nullptr;
  CaptionLabel* label3 = nullptr;
  CaptionLabel* label4 = nullptr;
  CaptionLabel* label16 = nullptr;
  CaptionLabel* label20 = nullptr;
  CaptionLabel* label21 = nullptr;
  // Every control made from the table, with its row, in the table's order.
  std::vector<std::pair<const ControlLayout*, QWidget*>> all;
};

// Makes every control of `table` a child of `form`, named after its row
// ("Text1", "Label16"), at its place converted at `pixelsPerTwip`, with its
// font, text colour and caption, in the tab order of the table's indices; a
// caption label takes the control it names as its buddy. Ends the program
// (qFatal) when the table lacks a control of Form1Controls, holds it as
// another kind, or names a missing control as a label's buddy: a fault of the
// table, reported when the window is made rather than met in a handler.
Form1Controls CreateControls(std::span<const ControlLayout> table, QWidget& form, double pixelsPerTwip);

}  // namespace bandpass
