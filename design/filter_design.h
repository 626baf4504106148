// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bandpass {

enum class FilterType { Butterworth, Chebyschev };

// The five entered values: band edges f1 and f2 (Hz), termination resistance
// r (ohms), highest plotted frequency fMax (Hz) and sweep step (Hz).
struct FilterInputs {
  double f1, f2, r, fMax, step;
};

// Series branch l1 + c1 and each shunt tank l2 || c2, in henries and farads.
struct ComponentValues {
  double l1, c1, l2, c2;
};

struct FilterDesign {
  FilterInputs inputs;
  FilterType filterType;
  double effectiveR;
  ComponentValues components;
};

// The filter type and the resistance the component formulas use.
struct FilterChoice {
  FilterType filterType;
  double effectiveR;
};

// The two curves a click designs and plots: the amplitude ("Ampiezza") and
// the phase ("Fase ").
enum class Curve { Amplitude, Phase };

// The texts of the five fields: Text1 (f1), Text5 (f2), Text2 (r), Text3
// (fMax) and Text4 (step).
struct FieldTexts {
  std::string f1, f2, r, fMax, step;
};

// Reads the fields as a click for `curve` does, each with ParseLeadingNumber.
// The phase button always steps by 1: it never reads the step text, so an
// empty or zero step field does not stop it. This is the one place that
// decides which step a click uses.
FilterInputs ReadFilterInputs(const FieldTexts& texts, Curve curve);

// True when none of the five values is zero (negative zero counts as zero).
// Nothing else is checked: order of the band edges and signs are free.
bool ValidateFilterInputs(const FilterInputs& inputs);

// Turns the list's text into the filter type: exactly "Chebyschev" designs
// with r / 2; every other text ("Butterworth", other capitals, blanks, other
// spellings, the empty text) as Butterworth with r.
FilterChoice ResolveFilterType(std::string_view listText, double r);

// The band-pass transformation of the 1, 2, 1 low-pass prototype, with the
// decimal constants 3.14, 6.28 and 12.56 and the grouping written in
// filter_design.cpp.
ComponentValues ComputeComponentValues(const FilterInputs& inputs, double effectiveR);

// False when the design cannot be drawn: equal band edges (zero bandwidth),
// or a component value that is not finite because a formula overflowed,
// divided by a product that underflowed to 0, or divided 0 by 0. A click
// stops there, like a failed validation. A value that underflowed to 0
// (f1 = 1e150, f2 = 2e150, r = 1e-200 gives l1 = l2 = 0) is shown and used
// like any other.
bool IsDesignUsable(const FilterInputs& inputs, const ComponentValues& components);

// Validation, filter type and component values in one step, as both plot
// buttons run them after ReadFilterInputs; nothing when the click must stop.
std::optional<FilterDesign> DesignFilter(const FilterInputs& inputs, std::string_view listText);

}  // namespace bandpass
