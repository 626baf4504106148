#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the libFuzzer targets with clang in build-fuzz and runs each one for
# the given number of seconds (default 60) on a copy of its seed corpus, so
# the repository is not written to. Fails on any finding: a crash, a sanitizer
# report, a failed check, a timeout or running out of memory.
#
# The fuzz preset states every option of build-fuzz, so a tree configured
# otherwise before is set right again (and rebuilt only where that changed).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
# libFuzzer takes 0 for no limit at all.
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz: the fuzzing time must be a whole number of seconds above 0, not '$seconds'" >&2
  exit 2
fi
source scripts/lib/common.sh

# clang and its run-time libraries come with the test tools.
bash scripts/setup.sh test
# A tree configured with another compiler (by hand, say) cannot switch to
# clang in place: CMake drops its cache half way and the configure fails.
# Such a tree is configured afresh.
fresh=()
cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build-fuzz/CMakeCache.txt 2>/dev/null || :)
if [ -n "$cached" ] && [ "$(realpath -m "$cached")" != "$(realpath -m "$(command -v clang++)")" ]; then
  echo "fuzz: build-fuzz was configured with $cached; configuring it afresh with clang++"
  fresh=(--fresh)
fi
cmake --preset fuzz "${fresh[@]}" -DBANDPASS_WERROR="$werror" "${cmake_werror[@]}"
cmake --build build-fuzz
mkdir -p build-fuzz/artifacts

work="$(mktemp -d "${TMPDIR:-/tmp}/bandpass-fuzz.XXXXXX")"
cleanup_paths+=("$work")

# Runs target $1 for $2 seconds on the copy of its corpus, in place of the
# background subshell it is started in: that subshell's PID is then the
# fuzzer's own, which stop_running ends.
fuzz() {
  # One process, no -jobs/-workers: libFuzzer's jobs would write their logs
  # into the current folder. A finding is saved in build-fuzz/artifacts.
  local leaks_per_run=()
  # Qt fills its caches as a window runs, so most window runs end with more
  # blocks allocated than they began with, and libFuzzer would run each of
  # those again under the leak checker: a fifth of the window fuzzer's time.
  # Its leaks are still looked for when it ends.
  if [ "$1" = window ]; then leaks_per_run=(-detect_leaks=0); fi
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    exec "build-fuzz/fuzz/${1}_fuzz" "${work}/${1}" \
    -max_total_time="${2}" -timeout=10 -rss_limit_mb=2048 \
    "${leaks_per_run[@]}" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/${1}-"
}

# The window's target makes its own offscreen screens, at device pixel
# ratios 1 and 2, when neither the platform nor a scale is set.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

# The core's three targets at once, then the window's alone: beside another
# fuzzer, on a machine of two cores that share their units, it ran a quarter
# slower. Each one's output is shown when it ends.
running=()
failed=()
finish_running() {
  local target status
  for target in "${running[@]}"; do
    status=0
    wait "${pids[$target]}" || status=$?
    unset "pids[$target]"
    if ((status == 0)); then
      echo "== ${target}: no finding"
    else
      failed+=("$target")
      echo "== ${target}: FAILED"
    fi
    cat "${work}/${target}.log"
  done
  running=()
}
declare -A pids
# Ends the fuzzers not yet waited for (those that were may have left their
# PIDs to other processes), and waits for them to end.
stop_running() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || :; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || :; done
}
trap 'stop_running; exit 130' INT
trap 'stop_running; exit 143' TERM
for group in "number_text click ladder_lanes" window; do
  for target in $group; do
    echo "== fuzzing ${target} for ${seconds} s"
    cp -r "fuzz/corpus/${target}" "${work}/${target}"
    fuzz "$target" "$seconds" >"${work}/${target}.log" 2>&1 &
    pids[$target]=$!
    running+=("$target")
  done
  finish_running
done
if ((${#failed[@]})); then
  echo "fuzz: findings in ${failed[*]} (saved in build-fuzz/artifacts)" >&2
  exit 1
fi
