// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/control_table.h"

#include <array>

namespace bandpass {
namespace {

using enum ControlKind;
// The sentinel 0xFFFFFFFF has a nonzero top byte, so it never equals a 0x00BBGGRR colour;
// CreateControls leaves the palette of these rows alone, and they keep the window's text colour.
constexpr std::uint32_t kDefault = kDefaultColour;
// Only the blue byte is set, in 0x00BBGGRR order; the two attenuation captions, Label11 and
// Label12, take it as their WindowText colour.
constexpr std::uint32_t kBlue = 0x00FF0000;
// Only the red byte is set; the two phase captions, Label13 and Label14, take it.
constexpr std::uint32_t kRed = 0x000000FF;

// name, kind, caption, left, top, width, height, font pt, colour, fits, tab, labels
constexpr std::array<ControlLayout, 32> kControls{{
    // Inputs.
    {"Text1", TextBox, "", 11400, 1440, 975, 375, 8.25, kDefault, false, 0, nullptr},
    {"Text5", TextBox, "", 13080, 1440, 975, 375, 8.25, kDefault, false, 21, nullptr},
    {"Text2", TextBox, "", 13080, 2040, 975, 375, 8.25, kDefault, false, 1, nullptr},
    {"Text3", TextBox, "", 10920, 4440, 975, 375, 8.25, kDefault, false, 4, nullptr},
    {"Text4", TextBox, "", 12840, 4440, 975, 375, 8.25, kDefault, false, 5, nullptr},
    {"Combo1", ComboBox, "Butterworth", 12195, 480, 1575, 315, 8.25, kDefault, false, 18, nullptr},
    // Commands.
    {"Command1", Button, "Ampiezza", 13200, 5520, 1575, 615, 12, kDefault, false, 8, nullptr},
    {"Command2", Button, "Fase ", 13200, 6720, 1575, 615, 9.75, kDefault, false, 10, nullptr},
    {"Command3", Button, "Reset", 13320, 8040, 1575, 615, 12, kDefault, false, 19, nullptr},
    // Result labels.
    {"Label3", Label, "L 1 (HY)", 11880, 2640, 855, 255, 8.25, kDefault, true, 28, nullptr},
    {"Label20", Label, "L2 (Hy)", 11880, 3045, 615, 255, 8.25, kDefault, true, 24, nullptr},
    {"Label4", Label, "C 1(F)", 11880, 3435, 615, 255, 8.25, kDefault, true, 27, nullptr},
    {"Label21", Label, "C2(F)", 11880, 3840, 615, 255, 8.25, kDefault, true, 23, nullptr},
    {"Label16", Label, "", 8880, 6720, 45, 195, 0, kDefault, true, 17, nullptr},
    // Static labels.
    {"Label17", Label, "Passa velta tipo:", 12360, 240, 1545, 195, 8.25, kDefault, true, 20, "Combo1"},
    {"Label1", Label, "f1", 12600, 1560, 180, 195, 8.25, kDefault, true, 2, "Text1"},
    {"Label18", Label, "f2", 14280, 1560, 255, 375, 8.25, kDefault, false, 22, "Text5"},
    {"Label2", Label, "R", 14280, 2160, 150, 195, 8.25, kDefault, true, 3, "Text2"},
    {"Label8", Label, "L 1( Hy)", 10680, 2640, 615, 255, 8.25, kDefault, true, 26, "Label3"},
    {"Label19", Label, "L2(Hy)", 10680, 3045, 615, 255, 8.25, kDefault, true, 29, "Label20"},
    {"Label9", Label, "C1 (F)", 10680, 3435, 615, 255, 8.25, kDefault, true, 25, "Label4"},
    {"Label22", Label, "C2 (F)", 10680, 3840, 615, 255, 8.25, kDefault, false, 30, "Label21"},
    {"Label5", Label, "Fmax", 11880, 4560, 615, 375, 8.25, kDefault, false, 6, "Text3"},
    {"Label6", Label, "passo", 13920, 4440, 510, 195, 8.25, kDefault, true, 7, "Text4"},
    {"Label11", Label, "Att. 0dB", 9240, 120, 1050, 120, 9.75, kBlue, true, 12, nullptr},
    {"Label12", Label, "Att. -40 dB", 9240, 6240, 930, 195, 8.25, kBlue, true, 14, nullptr},
    {"Label13", Label, "Fase 20\u00b0/div.", 10080, 120, 1170, 195, 8.25, kRed, true, 13, nullptr},
    {"Label14", Label, "Fase 0\u00b0", 10320, 6240, 660, 195, 8.25, kRed, true, 15, nullptr},
    {"Label10", Label, "Freq.max", 8760, 6480, 975, 240, 9.75, kDefault, true, 11, "Label16"},
    {"Label15", Label, "Filtri passa velta tipo  Butterworth / Chebyschev.", 120, 6840, 8655, 435, 18,
     kDefault, true, 16, nullptr},
    {"Label7", Label, "Label7", 13440, 2520, 135, 15, 0, kDefault, false, 9, nullptr},
    // Picture.
    {"Image1", Picture, "", 240, 7560, 8820, 2490, 0, kDefault, false, -1, nullptr},
}};

}  // namespace

// The span views a constexpr array of static storage, so the row pointers that CreateControls
// keeps in Form1Controls::all stay valid for the whole run. Controls are made in row order, but
// the focus order comes from the sorted tab column, and controls with no focus policy, such as the
// labels, are dropped from it. Each name must be unique, since lookups take the first matching
// row. Each `labels` entry must name a row here, or making the window ends in qFatal. Captions are
// read as UTF-8, which keeps the degree sign.
std::span<const ControlLayout> MainWindowControls() { return kControls; }

}  // namespace bandpass
