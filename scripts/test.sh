#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up the machine for testing, builds everything in Release (the
# program, the tests and the benchmarks) and runs the whole test suite.
# Under CI (CI=true) compiler warnings are errors.
#
# build/ is shared with scripts/run.sh, which configures it without tests and
# benchmarks: the release preset switches them on again here, whatever the
# tree held before.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
bash scripts/setup.sh test
cmake --preset release -DBANDPASS_WERROR="$werror" "${cmake_werror[@]}"
cmake --build build
run_ctest --test-dir build
