// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window tests run in one process with one QApplication, created before
// any test and set up as the program sets it up, on the offscreen platform
// unless the caller chose another.
#include <QApplication>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/application_setup.h"

namespace {

// GoogleTest's wildcards: '*' any run of characters, '?' any one.
bool Matches(const char* name, const char* pattern) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return Matches(name, pattern + 1) || (*name != '\0' && Matches(name + 1, pattern));
  return *name != '\0' && (*pattern == '?' || *pattern == *name) && Matches(name + 1, pattern + 1);
}

// The first pattern of the filter's positive part (before any '-') that
// selects no test at all, or an empty string: an entry that names its tests
// one pattern each must not lose one to a rename and still pass.
std::string PatternThatMatchesNothing(const std::string& filter) {
  const std::string positive = filter.substr(0, filter.find('-'));
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  std::size_t start = 0;
  while (start <= positive.size()) {
    const std::size_t end = std::min(positive.find(':', start), positive.size());
    const std::string pattern = positive.substr(start, end - start);
    bool matched = pattern.empty();
    for (int i = 0; !matched && i < tests.total_test_suite_count(); ++i) {
      const ::testing::TestSuite& suite = *tests.GetTestSuite(i);
      for (int j = 0; !matched && j < suite.total_test_count(); ++j) {
        const ::testing::TestInfo& test = *suite.GetTestInfo(j);
        matched = Matches((std::string(test.test_suite_name()) + "." + test.name()).c_str(), pattern.c_str());
      }
    }
    if (!matched) return pattern;
    start = end + 1;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // Qt's own calls, since Windows' C run-time has no setenv.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  const std::string unmatched = PatternThatMatchesNothing(GTEST_FLAG_GET(filter));
  if (!unmatched.empty()) {
    std::fprintf(stderr, "app_tests: the filter's pattern %s matches no test\n", unmatched.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  bandpass::SetUpApplication();
  const int status = RUN_ALL_TESTS();
  // A filter that matches no test (a renamed test, a mistyped ctest entry)
  // would otherwise pass having checked nothing.
  if (status == 0 && !GTEST_FLAG_GET(list_tests) && ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fputs("app_tests: no test matches the filter\n", stderr);
    return 1;
  }
  return status;
}
