// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Whatever the user types, a click ends quickly and leaves the window usable;
// what it draws and writes is what the entered values call for.
#include "app/form1.h"

#include <QGuiApplication>
#include <QPushButton>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/form1_fixture.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#endif

namespace bandpass {
namespace {

using testing::kBlueRgb;
using testing::kRedRgb;
using testing::kWorkedExample;

struct HostileCase {
  const char* name;
  std::string f1, f2, r, fMax, step;
  const char* label16;  // what Label16 shows afterwards
  bool designs;         // the component labels change
  bool amplitudeDrawn;  // "Ampiezza" leaves blue points
  bool phaseDrawn;      // "Fase " leaves red points
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const std::string kLongDigits(100000, '1');

const HostileCase kCases[] = {
    // Fields of 100 000 characters.
    {"LongNumberBeyondRange", "1000", "2000", "50", kLongDigits, "1", "0", false, false, false},
    {"LongTrailingText", "1000" + std::string(100000, 'x'), "2000", "50", "5000", "1", "5000", true, true, true},
    {"LongBlanks", std::string(100000, ' ') + "1000", "2000", "50", "5000", "1", "5000", true, true, true},
    // Digits that are not ASCII read as no number.
    {"ArabicIndicDigits", "\xd9\xa1\xd9\xa0\xd9\xa0\xd9\xa0", "2000", "50", "5000", "1", "5000", false, false, false},
    {"FullwidthDigits", "1000", "2000", "50", "\xef\xbc\x95\xef\xbc\x90", "1", "0", false, false, false},
    // Signs and exponents alone.
    {"SignAlone", "-", "2000", "50", "5000", "1", "5000", false, false, false},
    {"ExponentAlone", "1000", "2000", "e5", "5000", "1", "5000", false, false, false},
    {"ExponentWithoutDigits", "1000", "2000", "50", "5e", "1e+", "5", true, true, true},
    // Beyond the double range, and words.
    {"HugeExponent", "1000", "2000", "50", "1e999", "1", "0", false, false, false},
    {"TinyExponent", "1000", "2000", "50", "5000", "1e-999", "5000", false, false, true},
    {"NotANumber", "nan", "2000", "50", "5000", "1", "5000", false, false, false},
    {"Infinity", "1000", "2000", "inf", "5000", "1", "5000", false, false, false},
    {"HexPrefix", "1000", "2000", "50", "0x10", "1", "0", false, false, false},
    {"NegativeZero", "1000", "2000", "-0", "5000", "1", "5000", false, false, false},
    // Values the validation lets through.
    {"EqualBandEdges", "1000", "1000", "50", "5000", "1", "5000", false, false, false},
    {"OppositeBandEdges", "-1000", "1000", "50", "5000", "1", "5000", true, true, true},
    // The squares of impedances near 1e-300 vanish: every point is skipped.
    {"TinyR", "1000", "2000", "1e-300", "5000", "1", "5000", true, false, false},
    {"SmallR", "1000", "2000", "1e-100", "5000", "1", "5000", true, true, true},
    {"HugeR", "1000", "2000", "1e306", "5000", "1", "5000", false, false, false},
    // l1 and l2 underflow to 0: shown, and every amplitude point on the floor.
    {"ZeroInductances", "1e150", "2e150", "1e-200", "100", "1", "100", true, true, false},
    {"TinyFMax", "1000", "2000", "50", "1e-300", "1", "1E-300", true, false, false},
    // One amplitude point before the sum stalls; the phase sweep, stepping by
    // 1 towards 1e300, is beyond reach and draws nothing.
    {"HugeFMaxTinyStep", "1000", "2000", "50", "1e300", "1e-300", "1E+300", true, true, false},
    {"NegativeStepBelowOne", "1000", "2000", "50", "0.5", "-0.1", "0.5", true, true, false},
    {"NegativeStepAboveOne", "1000", "2000", "50", "5000", "-1", "5000", true, false, true},
};

class HostileInputTest : public testing::Form1Fixture, public ::testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override { Open(); }

  void Fill(const char* field, const std::string& text) { Form1Fixture::Fill(field, QString::fromStdString(text)); }
  bool Shows(QRgb colour) const { return CountInPlotArea(colour) > 0; }
};

TEST_P(HostileInputTest, ClickEndsWithTheExpectedResult) {
  const HostileCase& c = GetParam();
  Fill("Text1", c.f1);
  Fill("Text5", c.f2);
  Fill("Text2", c.r);
  Fill("Text3", c.fMax);
  Fill("Text4", c.step);

  Click("Command1");
  EXPECT_EQ(Caption("Label16"), c.label16);
  EXPECT_EQ(Caption("Label3") != "L 1 (HY)", c.designs);
  EXPECT_EQ(Shows(kBlueRgb), c.amplitudeDrawn);

  Click("Command3");
  Click("Command2");
  EXPECT_EQ(Shows(kRedRgb), c.phaseDrawn);

  // Still responsive: the worked example, clicked next, is designed and
  // drawn, with the pointer back to normal.
  QCoreApplication::processEvents();
  Click("Command3");
  Enter(kWorkedExample);
  Click("Command1");
  EXPECT_EQ(Caption("Label16"), "5000");
  EXPECT_EQ(Caption("Label3"), "0.0159235668789809");
  EXPECT_TRUE(Shows(kBlueRgb));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fields, HostileInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Component values of 0 are written as "0", and the sweep runs with them: the
// shorted tanks put the level on the -40 dB floor, the bottom axis.
class ZeroComponentValues : public testing::Form1Fixture {};

TEST_F(ZeroComponentValues, AreShownAndSwept) {
  Open();
  Enter({"1e150", "2e150", "1e-200", "100", "1"});
  Click("Command1");
  EXPECT_EQ(Caption("Label3"), "0");
  EXPECT_EQ(Caption("Label20"), "0");
  EXPECT_NE(Caption("Label4"), "C 1(F)");
  EXPECT_NE(Caption("Label21"), "C2(F)");
  // f = 100 at the right end of the bottom axis (9200, 6400 twips).
  EXPECT_EQ(PixelAt(9200, 6400), kBlueRgb);
}

// The memory test is left out where the resident size says nothing of the
// program's own memory: under AddressSanitizer, which keeps freed memory in
// quarantine (LeakSanitizer checks that build at exit instead), and under
// node, where /proc/self/status tells the size of node, its compiler and
// heaps included. A test that could only skip there is not built there.
#if !defined(BANDPASS_SANITIZED) && !defined(__EMSCRIPTEN__)
// The memory the process holds resident, in kilobytes: Windows' working set,
// elsewhere VmRSS from /proc. Nothing where it cannot be read.
std::optional<long> ResidentKilobytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == 0) return std::nullopt;
  return static_cast<long>(counters.WorkingSetSize / 1024);
#else
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kilobytes = 0;
      if (status >> kilobytes) return kilobytes;
      return std::nullopt;
    }
    status.ignore(1 << 12, '\n');
  }
  return std::nullopt;
#endif
}

// A hundred rounds of large sweeps: nothing is kept per click, so the
// resident memory stays where the first round left it. (Leaks are also
// caught by LeakSanitizer in the sanitizer build.)
class RepeatedClicks : public testing::Form1Fixture {};

TEST_F(RepeatedClicks, KeepNoMemory) {
  if (!ResidentKilobytes()) GTEST_SKIP() << "the resident memory cannot be read here: no VmRSS in /proc/self/status";
  Open();
  Enter({"1000", "2000", "50", "100000", "1"});
  auto click = [&](const char* name) { Control<QPushButton>(name)->click(); };
  auto round = [&] {
    click("Command1");
    click("Command2");
    click("Command3");
    QCoreApplication::processEvents();
  };
  round();
  const std::optional<long> before = ResidentKilobytes();
  for (int i = 0; i < 100; ++i) round();
  const std::optional<long> after = ResidentKilobytes();
  ASSERT_TRUE(before && after) << "the resident memory could be read once and then not";
  EXPECT_LT(*after - *before, 2048) << "resident memory grew from " << *before << " kB to " << *after << " kB";
}
#endif

}  // namespace
}  // namespace bandpass
