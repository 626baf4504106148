// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>

namespace bandpass {

enum class ControlKind { TextBox, ComboBox, Button, Label, Picture };

// One control of the main window as laid out in twips. A font size of 0
// means the toolkit's default font at regular weight; any other size asks for
// "MS Sans Serif" bold. The tab indices order the controls that take the
// focus (fields, list, buttons); a control that takes none (a label, the
// picture) is left out of the order whatever its index, so the picture's -1
// is never read.
// `labels` names the control that a caption label stands beside and names for
// assistive technology (a screen reader reads the caption as that field's
// name, or as the label of that value); nullptr for every other control.
struct ControlLayout {
  const char* name;
  ControlKind kind;
  const char* caption;
  int left, top, width, height;
  double fontPoints;
  // 0x00BBGGRR, or kDefaultColour for the toolkit's default text colour.
  std::uint32_t textColour;
  bool fits;  // a label that sizes itself to its caption
  int tabIndex;
  const char* labels;
};

inline constexpr std::uint32_t kDefaultColour = 0xFFFFFFFF;

// All 32 controls of Form1.
std::span<const ControlLayout> MainWindowControls();

// The restored client area of the window, in twips.
inline constexpr int kClientWidthTwips = 4680;
inline constexpr int kClientHeightTwips = 3195;

}  // namespace bandpass
