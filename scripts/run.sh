#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up the machine for building and running bandpass, builds the program
# alone in Release (no tests and no benchmarks, so neither GoogleTest nor
# Google Benchmark is needed) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake --preset release -DBUILD_TESTING=OFF -DBANDPASS_BUILD_BENCH=OFF
cmake --build build --target bandpass
exec ./build/app/bandpass
