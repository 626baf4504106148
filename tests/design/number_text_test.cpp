// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "design/number_text.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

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
        // The digits are '0' to '9': the characters just outside ('/' and ':')
        // end the number or never start it.
        ParseCase{"0", 0}, ParseCase{"9", 9}, ParseCase{"5/", 5}, ParseCase{"9:", 9}, ParseCase{"/5", 0},
        ParseCase{":5", 0}, ParseCase{"1e9:", 1e9}, ParseCase{"1e0/", 1},
        // Beyond the double range.
        ParseCase{"1e999", 0}, ParseCase{"-1e999", 0}, ParseCase{"1e-999", 0},
        ParseCase{"1e308", 1e308},
        // Exact rounding: halfway between two doubles goes to the even one;
        // the subnormal range is read, not taken as out of range.
        ParseCase{"9007199254740993", 9007199254740992.0}, ParseCase{"9007199254740995", 9007199254740996.0},
        ParseCase{"0.1000000000000000055511151231257827", 0.1},
        ParseCase{"2.2250738585072011e-308", 2.2250738585072011e-308},
        ParseCase{"4.9406564584124654e-324", 4.9406564584124654e-324}, ParseCase{"3e-324", 4.9406564584124654e-324},
        ParseCase{"2e-324", 0}, ParseCase{"1.7976931348623157e308", 1.7976931348623157e308},
        ParseCase{"1.7976931348623159e308", 0}));

TEST(ParseLeadingNumber, NegativeZeroKeepsItsSign) {
  for (const char* text : {"-0", "-0.0", "- 0", "-.0", "-0e5", "-0.000e-7"}) {
    EXPECT_EQ(ParseLeadingNumber(text), 0.0) << text;
    EXPECT_TRUE(std::signbit(ParseLeadingNumber(text))) << text;
  }
  for (const char* text : {"0", "+0", "0.0", "-", "-x", "-1e-999"}) {
    EXPECT_EQ(ParseLeadingNumber(text), 0.0) << text;
    EXPECT_FALSE(std::signbit(ParseLeadingNumber(text))) << text;
  }
}

TEST(ParseLeadingNumber, ReadsVeryLongTextsExactly) {
  const std::string ones(100000, '1');
  EXPECT_EQ(ParseLeadingNumber(ones), 0.0);  // 1.1e99999 is beyond the range
  EXPECT_EQ(ParseLeadingNumber("0." + std::string(100000, '0') + "1e100000"), 0.1);
  EXPECT_EQ(ParseLeadingNumber(std::string(100000, ' ') + "42"), 42);
}

struct FormatCase {
  const char* name;
  double value;
  const char* expected;  // with a full stop; the other separators take its place
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.expected; }

class FormatGeneralNumberTest : public ::testing::TestWithParam<FormatCase> {};

std::string WithSeparator(std::string text, const std::string& separator) {
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, separator);
  return text;
}

// Every row with the full stop, the comma and the Arabic decimal separator
// U+066B, two bytes in UTF-8 that must be written whole.
TEST_P(FormatGeneralNumberTest, WritesFifteenSignificantDigits) {
  for (const std::string separator : {".", ",", "\xd9\xab"}) {
    EXPECT_EQ(FormatGeneralNumber(GetParam().value, separator), WithSeparator(GetParam().expected, separator))
        << separator;
  }
}

// The rows sit at each boundary of the rule and on both sides of it; the
// expected texts were written by hand (and checked against Python's own
// "%.14e" rounding).
INSTANTIATE_TEST_SUITE_P(
    Values, FormatGeneralNumberTest,
    ::testing::Values(
        FormatCase{"Zero", 0.0, "0"}, FormatCase{"NegativeZero", -0.0, "0"}, FormatCase{"One", 1.0, "1"},
        FormatCase{"NegativeWhole", -3.0, "-3"}, FormatCase{"Fraction", 2.5, "2.5"},
        FormatCase{"TrailingZerosOfAWholeNumber", 5000, "5000"}, FormatCase{"OneTenth", 0.1, "0.1"},
        FormatCase{"TwoWholeDigits", 12, "12"}, FormatCase{"TwoWholeDigitsAndAFraction", 12.5, "12.5"},
        // Exponent -4 is written out, -5 is not.
        FormatCase{"ExponentMinus4", 1e-4, "0.0001"}, FormatCase{"ExponentMinus5", 1e-5, "1E-05"},
        FormatCase{"NegativeExponentMinus4", -1e-4, "-0.0001"},
        FormatCase{"NegativeExponentMinus5", -1e-5, "-1E-05"},
        FormatCase{"ExponentMinus4AllDigits", 0.000123456789012345, "0.000123456789012345"},
        FormatCase{"JustBelowExponentMinus4", 9.99999999999994e-5, "9.99999999999994E-05"},
        FormatCase{"RoundsUpToExponentMinus4", 9.999999999999999e-5, "0.0001"},
        // Exponent 14 is written out, 15 is not.
        FormatCase{"Exponent14", 1e14, "100000000000000"}, FormatCase{"Exponent15", 1e15, "1E+15"},
        FormatCase{"Exponent14AllDigits", 123456789012345.0, "123456789012345"},
        FormatCase{"Exponent13WithAFraction", 12345678901234.5, "12345678901234.5"},
        FormatCase{"Exponent14RoundsItsFraction", 123456789012345.6, "123456789012346"},
        FormatCase{"Exponent15AllDigits", 1234567890123456.0, "1.23456789012346E+15"},
        FormatCase{"RoundsUpToExponent14", 99999999999999.99, "100000000000000"},
        FormatCase{"RoundsUpToExponent15", 999999999999999.9, "1E+15"},
        // One exponent digit is padded to two; two and three are written as
        // they are ("E-10", never "E-010").
        FormatCase{"ExponentPlus9IsPlain", 1e9, "1000000000"},
        FormatCase{"ExponentPlus10IsPlain", 1e10, "10000000000"},
        FormatCase{"ExponentMinus9", 1e-9, "1E-09"}, FormatCase{"ExponentMinus10", 1e-10, "1E-10"},
        FormatCase{"NegativeExponentMinus10", -1e-10, "-1E-10"},
        FormatCase{"HundredPicofarad", 3.18471337579618e-10, "3.18471337579618E-10"},
        FormatCase{"RoundsUpToExponentMinus10", 9.999999999999999e-11, "1E-10"},
        FormatCase{"ExponentPlus99", 1e99, "1E+99"}, FormatCase{"ExponentPlus100", 1e100, "1E+100"},
        FormatCase{"ExponentMinus99", 1e-99, "1E-99"}, FormatCase{"ExponentMinus100", 1e-100, "1E-100"},
        FormatCase{"RoundsUpToExponentPlus100", 9.999999999999999e99, "1E+100"},
        FormatCase{"RoundsUpToExponentMinus99", 9.999999999999999e-100, "1E-99"},
        FormatCase{"ExponentPlus300", 1e300, "1E+300"}, FormatCase{"ExponentMinus300", 1.5e-300, "1.5E-300"},
        FormatCase{"LargestDouble", 1.7976931348623157e308, "1.79769313486232E+308"},
        FormatCase{"SmallestSubnormal", 4.9406564584124654e-324, "4.94065645841247E-324"},
        // 14 and 15 significant digits are kept; the sixteenth rounds the
        // fifteenth, up or down, also where it carries.
        FormatCase{"FourteenDigits", 1.2345678901234, "1.2345678901234"},
        FormatCase{"FifteenDigits", 1.23456789012345, "1.23456789012345"},
        FormatCase{"SixteenDigitsRoundUp", 1.234567890123456, "1.23456789012346"},
        FormatCase{"SixteenDigitsRoundDown", 1.234567890123454, "1.23456789012345"},
        FormatCase{"SumOfTenths", 0.1 + 0.2, "0.3"}, FormatCase{"OneThird", 1.0 / 3.0, "0.333333333333333"},
        FormatCase{"WorkedExampleC1", -7.96178343949045e-07, "-7.96178343949045E-07"},
        // Never shown by a label, but written without a crash.
        FormatCase{"Infinity", std::numeric_limits<double>::infinity(), "inf"},
        FormatCase{"NegativeInfinity", -std::numeric_limits<double>::infinity(), "-inf"},
        FormatCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), "nan"}),
    [](const auto& row) { return std::string(row.param.name); });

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
  // A C library that keeps the full stop in every locale (musl, in the
  // browser build) gives the numbers nothing to ignore.
  if (std::string_view(std::localeconv()->decimal_point) != ",") {
    const std::string name = italian;
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "this C library keeps '.' as the decimal point in " << name;
  }
  EXPECT_EQ(ParseLeadingNumber("2.5"), 2.5);
  EXPECT_EQ(ParseLeadingNumber("2,5"), 2.0);
  EXPECT_EQ(FormatGeneralNumber(2.5), "2.5");
  EXPECT_EQ(FormatGeneralNumber(1234567.5), "1234567.5");
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace bandpass
