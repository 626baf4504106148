// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "design/filter_design.h"

#include <cmath>

#include "design/number_text.h"

namespace bandpass {

// Each text goes through ParseLeadingNumber on its own, so one bad field does not stop the others
// being read.
FilterInputs ReadFilterInputs(const FieldTexts& texts, Curve curve) {
  FilterInputs inputs{};
  inputs.f1 = ParseLeadingNumber(texts.f1);
  inputs.f2 = ParseLeadingNumber(texts.f2);
  inputs.r = ParseLeadingNumber(texts.r);
  inputs.fMax = ParseLeadingNumber(texts.fMax);
  // Only the amplitude curve reads the step text; the phase curve always steps by 1.
  inputs.step = curve == Curve::Amplitude ? ParseLeadingNumber(texts.step) : 1.0;
  return inputs;
}

// Only zero is rejected here: negative values pass.
bool ValidateFilterInputs(const FilterInputs& inputs) {
  return inputs.f1 != 0.0 && inputs.f2 != 0.0 && inputs.r != 0.0 && inputs.fMax != 0.0 &&
         inputs.step != 0.0;
}

FilterChoice ResolveFilterType(std::string_view listText, double r) {
  // Only this exact text halves R (R = 50 gives 25); any other text, empty included, gives
  // Butterworth at full R.
  if (listText == "Chebyschev") return {FilterType::Chebyschev, r / 2.0};
  return {FilterType::Butterworth, r};
}

// With f1 = 1000, f2 = 2000 and R = 50: l1 ≈ 0.0159, l2 ≈ 0.00796, c1 ≈ 1.59e-6, c2 ≈ 3.18e-6.
ComponentValues ComputeComponentValues(const FilterInputs& inputs, double effectiveR) {
  const double f1 = inputs.f1;
  const double f2 = inputs.f2;
  ComponentValues values{};
  values.l1 = effectiveR / (3.14 * (f2 - f1));
  values.l2 = (effectiveR * (f2 - f1)) / ((6.28 * f1) * f2);
  values.c1 = (f2 - f1) / (((12.56 * f1) * f2) * effectiveR);
  values.c2 = 1.0 / ((6.28 * (f2 - f1)) * effectiveR);
  return values;
}

// Equal frequencies are refused, and so is any value that came out infinite or NaN.
bool IsDesignUsable(const FilterInputs& inputs, const ComponentValues& components) {
  return inputs.f1 != inputs.f2 && std::isfinite(components.l1) && std::isfinite(components.c1) &&
         std::isfinite(components.l2) && std::isfinite(components.c2);
}

std::optional<FilterDesign> DesignFilter(const FilterInputs& inputs, std::string_view listText) {
  // Checked first, so that no zero input reaches the divisions.
  if (!ValidateFilterInputs(inputs)) return std::nullopt;
  const FilterChoice choice = ResolveFilterType(listText, inputs.r);
  const ComponentValues components = ComputeComponentValues(inputs, choice.effectiveR);
  if (!IsDesignUsable(inputs, components)) return std::nullopt;
  return FilterDesign{inputs, choice.filterType, choice.effectiveR, components};
}

}  // namespace bandpass
