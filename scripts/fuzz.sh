#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the libFuzzer targets with clang in build-fuzz and runs each one for
# the given number of seconds (default 60) on a copy of its seed corpus, so
# the repository is not written to. Fails on any finding: a crash, a sanitizer
# report, a failed check, a timeout or running out of memory.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DBANDPASS_FUZZ=ON -DBANDPASS_WERROR="$werror" \
  -DBANDPASS_SANITIZE=OFF -DBANDPASS_BUILD_APP=OFF -DBANDPASS_BUILD_BENCH=OFF -DBUILD_TESTING=OFF
cmake --build build-fuzz
mkdir -p build-fuzz/artifacts

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for target in number_text click; do
  echo "== fuzzing ${target} for ${seconds} s"
  cp -r "fuzz/corpus/${target}" "${work}/${target}"
  # One process, no -jobs/-workers: libFuzzer's jobs would write their logs
  # into the current folder. A finding is saved in build-fuzz/artifacts.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/${target}_fuzz" "${work}/${target}" \
    -max_total_time="${seconds}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/${target}-"
done
