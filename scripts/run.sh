#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up the machine for building and running bandpass, builds the program
# alone in Release (no tests and no benchmarks, so neither GoogleTest nor
# Google Benchmark is needed) and starts it.
#
# Usage: bash scripts/run.sh [build]
#   build  builds the program and stops there, without starting it (for a
#          machine without a display, such as CI)
#
# build/ is the release preset's tree, which scripts/test.sh, scripts/windows.sh
# and scripts/package.sh use too; each of them configures it for itself, so
# they may run in any order. Under CI (CI=true) compiler warnings are errors,
# as in scripts/test.sh, so that switching between the two rebuilds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-start}
case "$what" in start|build) ;; *) echo "usage: $0 [build]" >&2; exit 2 ;; esac
source scripts/lib/common.sh
bash scripts/setup.sh run
cmake --preset release -DBUILD_TESTING=OFF -DBANDPASS_BUILD_BENCH=OFF -DBANDPASS_WERROR="$werror" "${cmake_werror[@]}"
cmake --build build --target bandpass
if [ "$what" = build ]; then
  echo "run: built build/app/bandpass"
  exit 0
fi
exec ./build/app/bandpass
