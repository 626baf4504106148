// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "design/number_text.h"

#include <clocale>
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace bandpass {
namespace {

struct ParseCase {
  const char* text;
  double expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseLeadingNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLeadingNumberTest, ReadsTheLeadingNumber) {
  const ParseCase& c = GetParam();
  const double value = ParseLeadingNumber(c.text);
  EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
  EXPECT_TRUE(std::isfinite(value));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseLeadingNumberTest,
    ::testing::Values(
        // Examples a user types.
        ParseCase{"12abc", 12}, ParseCase{" 1 000", 1000}, ParseCase{"2,5", 2}, ParseCase{"1e3", 1000},
        ParseCase{".5", 0.5}, ParseCase{"-3", -3}, ParseCase{"abc", 0}, ParseCase{"", 0},
        ParseCase{"   ", 0}, ParseCase{"+7", 7}, ParseCase{"1\t2\n3", 123}, ParseCase{"- 4 . 5", -4.5},
        ParseCase{"0.1", 0.1}, ParseCase{"2.5.6", 2.5}, ParseCase{"1E-2x", 0.01},
        ParseCase{"5.", 5}, ParseCase{"1e 2", 100},
        // Where the number stops early or never starts.
        ParseCase{"-", 0}, ParseCase{"+", 0}, ParseCase{".", 0}, ParseCase{"e5", 0}, ParseCase{"1e", 1},
        ParseCase{"1e+", 1}, ParseCase{"1e-x", 1}, ParseCase{"0x10", 0}, ParseCase{"nan", 0},
        ParseCase{"inf", 0}, ParseCase{"--1", 0}, ParseCase{"\xd9\xa3", 0} /* Arabic-Indic three */,
        ParseCase{"\r1", 0},
        // Beyond the double range.
        ParseCase{"1e999", 0}, ParseCase{"-1e999", 0}, ParseCase{"1e-999", 0},
        ParseCase{"1e308", 1e308}));

TEST(ParseLeadingNumber, NegativeZeroKeepsItsSign) {
  EXPECT_TRUE(std::signbit(ParseLeadingNumber("-0")));
  EXPECT_EQ(ParseLeadingNumber("-0.0"), 0.0);
}

TEST(ParseLeadingNumber, ReadsVeryLongTextsExactly) {
  const std::string ones(100000, '1');
  EXPECT_EQ(ParseLeadingNumber(ones), 0.0);  // 1.1e99999 is beyond the range
  EXPECT_EQ(ParseLeadingNumber("0." + std::string(100000, '0') + "1e100000"), 0.1);
  EXPECT_EQ(ParseLeadingNumber(std::string(100000, ' ') + "42"), 42);
}

struct FormatCase {
  double value;
  const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.expected; }

class FormatGeneralNumberTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatGeneralNumberTest, WritesFifteenSignificantDigits) {
  EXPECT_EQ(FormatGeneralNumber(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatGeneralNumberTest,
    ::testing::Values(
        FormatCase{0.0, "0"}, FormatCase{-0.0, "0"}, FormatCase{1.0, "1"}, FormatCase{-3.0, "-3"},
        FormatCase{2.5, "2.5"}, FormatCase{5000, "5000"}, FormatCase{0.1, "0.1"},
        // The edges of plain notation: exponent -4 and 14 are written out.
        FormatCase{1e-4, "0.0001"}, FormatCase{1e-5, "1E-05"}, FormatCase{0.00012345, "0.00012345"},
        FormatCase{1e14, "100000000000000"}, FormatCase{1e15, "1E+15"},
        FormatCase{123456789012345.0, "123456789012345"}, FormatCase{1234567890123456.0, "1.23456789012346E+15"},
        // Rounding at the fifteenth digit, also when it carries into a new exponent.
        FormatCase{0.1 + 0.2, "0.3"}, FormatCase{99999999999999.99, "100000000000000"},
        FormatCase{999999999999999.9, "1E+15"},
        FormatCase{9.999999999999999e-5, "0.0001"}, FormatCase{1.0 / 3.0, "0.333333333333333"},
        FormatCase{-7.96178343949045e-07, "-7.96178343949045E-07"}, FormatCase{1e300, "1E+300"},
        FormatCase{1.5e-300, "1.5E-300"}, FormatCase{4.9406564584124654e-324, "4.94065645841247E-324"}));

TEST(FormatGeneralNumber, WritesTheGivenSeparator) {
  EXPECT_EQ(FormatGeneralNumber(2.5, ","), "2,5");
  EXPECT_EQ(FormatGeneralNumber(1.25e-7, ","), "1,25E-07");
  EXPECT_EQ(FormatGeneralNumber(0.001, ","), "0,001");
  EXPECT_EQ(FormatGeneralNumber(1000, ","), "1000");
}

// A Qt program switches the C library to the user's locale; reading and
// writing must not follow it.
TEST(NumberText, IgnoresTheCLocale) {
  // Windows' C run-time knows the locale by another name.
  const char* italian = std::setlocale(LC_ALL, "it_IT.UTF-8");
  if (italian == nullptr) italian = std::setlocale(LC_ALL, "Italian_Italy.1252");
  if (italian == nullptr) GTEST_SKIP() << "the it_IT.UTF-8 locale is not installed";
  EXPECT_EQ(ParseLeadingNumber("2.5"), 2.5);
  EXPECT_EQ(ParseLeadingNumber("2,5"), 2.0);
  EXPECT_EQ(FormatGeneralNumber(2.5), "2.5");
  EXPECT_EQ(FormatGeneralNumber(1234567.5), "1234567.5");
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace bandpass
