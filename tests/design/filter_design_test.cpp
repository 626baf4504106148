// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "design/filter_design.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "design/number_text.h"

namespace bandpass {
namespace {

TEST(ValidateFilterInputs, RejectsAnyZeroAndNothingElse) {
  const FilterInputs good{1000, 2000, 50, 5000, 1};
  EXPECT_TRUE(ValidateFilterInputs(good));
  EXPECT_TRUE(ValidateFilterInputs({2000, 1000, -50, -5000, -1}));  // order and signs are free
  EXPECT_TRUE(ValidateFilterInputs({1e-300, 1e-300, 1e-300, 1e-300, 1e-300}));
  for (double FilterInputs::*field :
       {&FilterInputs::f1, &FilterInputs::f2, &FilterInputs::r, &FilterInputs::fMax, &FilterInputs::step}) {
    for (double zero : {0.0, -0.0}) {
      FilterInputs inputs = good;
      inputs.*field = zero;
      EXPECT_FALSE(ValidateFilterInputs(inputs));
    }
  }
}

// The fields are read in the same way by both buttons, except the step: the
// phase button steps by 1 whatever the step field holds.
TEST(ReadFilterInputs, PhaseButtonNeverReadsTheStep) {
  const FieldTexts texts{"1000", " 2 000", "5e1", "2,5", "0.25"};
  const FilterInputs amplitude = ReadFilterInputs(texts, Curve::Amplitude);
  EXPECT_EQ(amplitude.f1, 1000);
  EXPECT_EQ(amplitude.f2, 2000);
  EXPECT_EQ(amplitude.r, 50);
  EXPECT_EQ(amplitude.fMax, 2);
  EXPECT_EQ(amplitude.step, 0.25);
  for (const char* step : {"0.25", "", "0", "-0", "abc", "1e999"}) {
    FieldTexts withStep = texts;
    withStep.step = step;
    const FilterInputs phase = ReadFilterInputs(withStep, Curve::Phase);
    EXPECT_EQ(phase.step, 1.0) << step;
    EXPECT_EQ(phase.fMax, 2) << step;
    EXPECT_TRUE(DesignFilter(phase, "Butterworth").has_value()) << step;
  }
  FieldTexts noStep = texts;
  noStep.step = "";
  EXPECT_FALSE(DesignFilter(ReadFilterInputs(noStep, Curve::Amplitude), "Butterworth").has_value());
}

TEST(ResolveFilterType, OnlyTheExactItemTextsCount) {
  struct Case {
    const char* text;
    FilterType type;
    double effectiveR;
  };
  const Case cases[] = {
      {"Butterworth", FilterType::Butterworth, 50}, {"Chebyschev", FilterType::Chebyschev, 25},
      {"chebyschev", FilterType::Butterworth, 50},  {"Chebyshev", FilterType::Butterworth, 50},
      {"Chebyschev ", FilterType::Butterworth, 50}, {"", FilterType::Butterworth, 50},
      {"BUTTERWORTH", FilterType::Butterworth, 50},
  };
  for (const Case& c : cases) {
    const FilterChoice choice = ResolveFilterType(c.text, 50);
    EXPECT_EQ(choice.filterType, c.type) << c.text;
    EXPECT_EQ(choice.effectiveR, c.effectiveR) << c.text;
  }
}

struct WorkedExample {
  const char* listText;
  double effectiveR;
  const char* l1;
  const char* c1;
  const char* l2;
  const char* c2;
};

void PrintTo(const WorkedExample& e, std::ostream* os) { *os << e.listText; }

class ComponentValuesTest : public ::testing::TestWithParam<WorkedExample> {};

// f1 = 1000, f2 = 2000, r = 50: the labels the window shows.
TEST_P(ComponentValuesTest, WorkedExampleLabels) {
  const WorkedExample& e = GetParam();
  const FilterInputs inputs{1000, 2000, 50, 5000, 1};
  const auto design = DesignFilter(inputs, e.listText);
  ASSERT_TRUE(design.has_value());
  EXPECT_EQ(design->effectiveR, e.effectiveR);
  const ComponentValues& v = design->components;
  EXPECT_EQ(FormatGeneralNumber(v.l1), e.l1);
  EXPECT_EQ(FormatGeneralNumber(v.c1), e.c1);
  EXPECT_EQ(FormatGeneralNumber(v.l2), e.l2);
  EXPECT_EQ(FormatGeneralNumber(v.c2), e.c2);
}

INSTANTIATE_TEST_SUITE_P(
    ListTexts, ComponentValuesTest,
    ::testing::Values(WorkedExample{"Butterworth", 50, "0.0159235668789809", "7.96178343949045E-07",
                                    "0.00398089171974522", "3.18471337579618E-06"},
                      WorkedExample{"Chebyschev", 25, "0.00796178343949045", "1.59235668789809E-06",
                                    "0.00199044585987261", "6.36942675159236E-06"}));

struct ComponentBits {
  double f1, f2, effectiveR;
  ComponentValues expected;
};

// Each value to the bit on band edges where another grouping of the same
// formula, or pi in place of 3.14, rounds differently: l1 = R / (3.14 × bw),
// l2 = (R × bw) / ((6.28 × f1) × f2), c1 = bw / (((12.56 × f1) × f2) × R),
// c2 = 1 / ((6.28 × bw) × R). The expectations were computed apart from this
// code, in IEEE double arithmetic with that grouping (Python floats).
TEST(ComputeComponentValues, KeepTheConstantsAndGroupingToTheBit) {
  const ComponentBits rows[] = {
      // (R / 3.14) / bw would differ in l1.
      {1234.5678, 9876.54321, 47.3,
       {0x1.c8f06d701f29cp-10, 0x1.403eb13a58d13p-20, 0x1.5dd81634bdb2ep-8, 0x1.a2476c6d78087p-22}},
      // (R × bw) / (6.28 × (f1 × f2)) would differ in l2, 12.56 × (f1 × f2)
      // in c1 and 1 / (6.28 × (bw × R)) in c2.
      {2718.28, 314.159, 75.0,
       {-0x1.458e3ea738321p-7, -0x1.911e14477fabbp-19, -0x1.136cef5cb8222p-5, -0x1.da1ff0ee6f0f2p-21}},
      // Band edges of opposite signs: l2 and c1 take the sign opposite to l1, c2.
      {-812.25, 1999.9, 33.3,
       {0x1.ee4b771a7fe9fp-9, -0x1.15c54f3b4364ap-18, -0x1.2ccc4c8d64c99p-7, 0x1.c8745be9f045ep-20}},
  };
  for (const ComponentBits& row : rows) {
    const ComponentValues v = ComputeComponentValues({row.f1, row.f2, 50, 5000, 1}, row.effectiveR);
    EXPECT_EQ(v.l1, row.expected.l1) << row.f1;
    EXPECT_EQ(v.c1, row.expected.c1) << row.f1;
    EXPECT_EQ(v.l2, row.expected.l2) << row.f1;
    EXPECT_EQ(v.c2, row.expected.c2) << row.f1;
  }
}

TEST(ComputeComponentValues, SwappedBandEdgesNegateAllFour) {
  const auto design = DesignFilter({2000, 1000, 50, 5000, 1}, "Butterworth");
  ASSERT_TRUE(design.has_value());
  const ComponentValues& v = design->components;
  EXPECT_EQ(FormatGeneralNumber(v.l1), "-0.0159235668789809");
  EXPECT_EQ(FormatGeneralNumber(v.c1), "-7.96178343949045E-07");
  EXPECT_EQ(FormatGeneralNumber(v.l2), "-0.00398089171974522");
  EXPECT_EQ(FormatGeneralNumber(v.c2), "-3.18471337579618E-06");
}

// Each row makes one check decide: a single component value that is not
// finite stops the click, whichever of the four it is; band edges one double
// apart still give a design.
TEST(DesignFilter, StopsWhereTheDesignCannotBeDrawn) {
  const double huge = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    FilterInputs inputs;
    bool usable;
  };
  const Case cases[] = {
      {"ZeroBandwidth", {1000, 1000, 50, 5000, 1}, false},
      {"AdjacentBandEdges", {1, 0x1.0000000000001p+0, 50, 5000, 1}, true},
      {"FailedValidation", {0, 2000, 50, 5000, 1}, false},
      {"ROverflowsEveryValue", {1000, 2000, 1e306, 5000, 1}, false},
      {"BandwidthOverflows", {-huge, huge, 50, 5000, 1}, false},
      {"L2IsZeroOverZero", {1e-200, 2e-200, 1e-200, 5000, 1}, false},
      // l1 = 1e300 / (3.14 × 1e-10) overflows; c1 is subnormal, the others finite.
      {"OnlyL1Overflows", {1, 1.0000000001, 1e300, 5000, 1}, false},
      // ((12.56 × 1e-300) × 1) × 1e-30 underflows to 0; c1 = 1 / 0.
      {"OnlyC1DividesByZero", {1e-300, 1, 1e-30, 5000, 1}, false},
      // (6.28 × 5e-324) × 0.05 underflows to 0, (12.56 × 5e-324) × 0.05 does not.
      {"OnlyL2DividesByZero", {5e-324, 0.05, 1e20, 5000, 1}, false},
      // (6.28 × 2^-52) × 1e-310 underflows to 0; l2 underflows to 0 as well.
      {"OnlyC2DividesByZero", {1, 0x1.0000000000001p+0, 1e-310, 5000, 1}, false},
      {"BandEdgesOfOppositeSigns", {-1000, 2000, 50, 5000, 1}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DesignFilter(c.inputs, "Butterworth").has_value(), c.usable) << c.name;
  }
}

// f1 = 1 MHz, f2 = 2 MHz, r = 50: the labels cross the two exponent
// boundaries, -5 (l1) and -10 (c1, 796 pF) against -9 (c2).
TEST(ComputeComponentValues, MegahertzBandLabels) {
  const auto design = DesignFilter({1e6, 2e6, 50, 5e6, 1000}, "Butterworth");
  ASSERT_TRUE(design.has_value());
  const ComponentValues& v = design->components;
  EXPECT_EQ(FormatGeneralNumber(v.l1), "1.59235668789809E-05");
  EXPECT_EQ(FormatGeneralNumber(v.c1), "7.96178343949045E-10");
  EXPECT_EQ(FormatGeneralNumber(v.l2), "3.98089171974522E-06");
  EXPECT_EQ(FormatGeneralNumber(v.c2), "3.18471337579618E-09");
}

// Values that underflow to 0 are a design like any other: shown and swept.
TEST(DesignFilter, UsesComponentValuesThatUnderflowToZero) {
  const auto design = DesignFilter({1e150, 2e150, 1e-200, 100, 1}, "Butterworth");
  ASSERT_TRUE(design.has_value());
  EXPECT_EQ(design->components.l1, 0.0);
  EXPECT_EQ(design->components.l2, 0.0);
  EXPECT_TRUE(std::isfinite(design->components.c1) && design->components.c1 > 0.0);
  EXPECT_TRUE(std::isfinite(design->components.c2) && design->components.c2 > 0.0);
  EXPECT_EQ(FormatGeneralNumber(design->components.l1), "0");

  // f1 × f2 overflows: l2 and c1 divide by infinity and come out 0.
  const auto overflowed = DesignFilter({1e200, 2e200, 50, 5000, 1}, "Butterworth");
  ASSERT_TRUE(overflowed.has_value());
  EXPECT_EQ(overflowed->components.l2, 0.0);
  EXPECT_EQ(overflowed->components.c1, 0.0);
}

}  // namespace
}  // namespace bandpass
