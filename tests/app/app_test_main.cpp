// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window tests run in one process with one QApplication, created before
// any test and set up as the program sets it up, on the offscreen platform
// unless the caller chose another.
#include <QApplication>
#include <QtGlobal>

#include <cstdio>

#include <gtest/gtest.h>

#include "app/application_setup.h"

int main(int argc, char** argv) {
  // Qt's own calls, since Windows' C run-time has no setenv.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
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
