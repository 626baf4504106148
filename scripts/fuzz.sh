#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the libFuzzer targets with clang in build-fuzz and runs each one for
# the given number of seconds (default 60) on a copy of its seed corpus, so
# the repository is not written to (the window's target half the time at
# each device pixel ratio, 1 and 2). Fails on any finding: a crash, a sanitizer
# report, a failed check, a timeout or running out of memory.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake --preset fuzz -DBANDPASS_WERROR="$werror"
cmake --build build-fuzz
mkdir -p build-fuzz/artifacts

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Runs target $1 for $2 seconds on the copy of its corpus.
fuzz() {
  # One process, no -jobs/-workers: libFuzzer's jobs would write their logs
  # into the current folder. A finding is saved in build-fuzz/artifacts.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/${1}_fuzz" "${work}/${1}" \
    -max_total_time="${2}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/${1}-"
}

for target in number_text click window; do
  cp -r "fuzz/corpus/${target}" "${work}/${target}"
done
for target in number_text click; do
  echo "== fuzzing ${target} for ${seconds} s"
  fuzz "$target" "$seconds"
done
# The window on Qt's offscreen platform, half the time at a device pixel
# ratio of 1 and half at 2 (200 % scaling), on the same corpus. Qt fixes the
# ratio when the application starts, so each ratio is a run of its own.
half=$(( (seconds + 1) / 2 ))
for ratio in 1 2; do
  echo "== fuzzing window at device pixel ratio ${ratio} for ${half} s"
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$ratio" fuzz window "$half"
done
