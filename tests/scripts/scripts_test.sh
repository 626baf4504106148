#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The build scripts' own behaviour, on stubs: no Qt is built and no real
# cache folder is touched (every cache is a folder of this run, and Qt's
# build is replaced by a stub through BANDPASS_QT_BUILD_STUB).
#
# Usage: tests/scripts/scripts_test.sh [CASE...]   (default: every case; the
# cases are the functions named case_*). .ci/run's scripts stage runs them
# all: they install what the cross builds need, so the Linux suite does not.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-scripts-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# Caches of this run only, and a Qt build that takes STUB_SECONDS and notes
# its start and end in $work/stub.log.
export BANDPASS_QT_WASM_CACHE=$work/wasm BANDPASS_QT_MINGW_CACHE=$work/mingw
export BANDPASS_QT_SOURCE_CACHE=$work/source BANDPASS_QT_BUILD_STUB=$work/stub
cat >"$work/stub" <<EOF
#!/bin/sh
echo "start \$\$" >>"$work/stub.log"
sleep "\${STUB_SECONDS:-0}"
mkdir -p "\$2"
echo "end \$\$" >>"$work/stub.log"
EOF
chmod +x "$work/stub"
stub_runs() { touch "$work/stub.log"; grep -c '^start' "$work/stub.log" || :; }

# A test that exits 77 is a skip to ctest; under CI it fails the run, as a
# browser test without its browser must.
case_skip_fails_under_ci() {
  mkdir -p "$work/tree"
  cat >"$work/tree/CTestTestfile.cmake" <<'EOF'
add_test(web_page_stub "sh" "-c" "exit 77")
set_tests_properties(web_page_stub PROPERTIES SKIP_RETURN_CODE 77)
EOF
  # shellcheck disable=SC2016  # expanded by the inner shell
  local run='source scripts/lib/common.sh; run_ctest --test-dir "$1"'
  env -u CI bash -c "$run" bash "$work/tree" >/dev/null || fail "a skip fails outside CI"
  if CI=true bash -c "$run" bash "$work/tree" >"$work/out" 2>&1; then fail "a skip passes under CI"; fi
  grep -q 'skipped, which fails under CI' "$work/out" || fail "no word of the skip: $(cat "$work/out")"
  mkdir -p "$work/empty"
  : >"$work/empty/CTestTestfile.cmake"
  if env -u CI bash -c "$run" bash "$work/empty" >/dev/null 2>&1; then fail "no tests at all passes"; fi
}

# libFuzzer takes 0 for no limit: refused, as is any other time that is not
# a whole number of seconds above 0, before anything is built.
case_fuzz_seconds_refused() {
  local seconds
  for seconds in 0 -5 1.5 abc; do
    if timeout 20 bash scripts/fuzz.sh "$seconds" >"$work/out" 2>&1; then fail "fuzz.sh '$seconds' ran"; fi
    grep -q 'above 0' "$work/out" || fail "fuzz.sh '$seconds': $(tail -3 "$work/out")"
    if FUZZ_SECONDS=$seconds timeout 20 bash .ci/run fuzz >"$work/out" 2>&1; then fail "FUZZ_SECONDS='$seconds' ran"; fi
    grep -q 'FUZZ_SECONDS' "$work/out" || fail "FUZZ_SECONDS='$seconds': $(tail -3 "$work/out")"
  done
}

# Two runs on one empty cache: one builds Qt while the other waits, then
# finds it.
case_two_runs_take_turns() {
  STUB_SECONDS=10 bash scripts/web.sh qt >"$work/a" 2>&1 &
  local a=$!
  STUB_SECONDS=10 bash scripts/web.sh qt >"$work/b" 2>&1 || fail "the second run failed: $(cat "$work/b")"
  wait "$a" || fail "the first run failed: $(cat "$work/a")"
  [ "$(stub_runs)" = 1 ] || fail "Qt was built $(stub_runs) times: $(cat "$work/stub.log")"
  cat "$work/a" "$work/b" | grep -q 'waiting for another run' || fail "neither run waited"
  cat "$work/a" "$work/b" | grep -q 'found in' || fail "the second run did not find the first one's Qt"
}

# The stamp: the same for the same inputs, another for a changed patch or
# compiler; a build of another stamp is replaced, an older version's removed.
case_stamp_follows_what_shapes_the_build() {
  mkdir -p "$work/patches"
  cp scripts/patches/qt6-base/*.patch "$work/patches/"
  cat >"$work/cc" <<'EOF'
#!/bin/sh
echo "cc ${CC_VERSION:-1}"
EOF
  chmod +x "$work/cc"
  # shellcheck disable=SC2016  # expanded by the inner shell
  local stamp='source scripts/lib/common.sh; source scripts/lib/static_qt.sh
    target=web qt_version_full=6.8.2 qt_patch_dir=$1 qt_compiler=$2 qt_toolchain=cmake/Web.cmake
    qt_configure_options=(-static); qt_select_patches; qt_make_stamp'
  local first again patched compiler
  first=$(bash -c "$stamp" bash "$work/patches" "$work/cc")
  again=$(bash -c "$stamp" bash "$work/patches" "$work/cc")
  if [ -z "$first" ] || [ "$first" != "$again" ]; then fail "the stamp is not steady: '$first', '$again'"; fi
  compiler=$(CC_VERSION=2 bash -c "$stamp" bash "$work/patches" "$work/cc")
  [ "$compiler" != "$first" ] || fail "another compiler version keeps the stamp"
  sed -i 's/NOT ANDROID)$/NOT ANDROID AND NOT IOS)/' "$work/patches/offscreen-platform-for-wasm.patch"
  patched=$(bash -c "$stamp" bash "$work/patches" "$work/cc")
  [ "$patched" != "$first" ] || fail "a changed patch keeps the stamp"
  # In a cache: a build of another stamp and an older version's tree go.
  bash scripts/web.sh qt >/dev/null
  local prefix
  prefix=$(find "$work/wasm" -mindepth 1 -maxdepth 1 -name '[0-9]*')
  mkdir -p "$work/wasm/5.15-old"
  touch "$work/wasm/5.15-old/.complete"
  echo other >"$prefix/.complete"
  bash scripts/web.sh qt >/dev/null
  [ "$(stub_runs)" = 2 ] || fail "a Qt of another stamp was kept"
  [ ! -e "$work/wasm/5.15-old" ] || fail "an older version's tree was kept"
}

# A .ci/run ended by SIGKILL takes its background Qt build with it.
case_sigkill_leaves_no_background_build() {
  STUB_SECONDS=600 setsid bash .ci/run web >"$work/ci" 2>&1 &
  local ci=$! i
  # At the lowest priority on a busy machine its start may take minutes.
  for ((i = 0; i < 300; i++)); do
    [ "$(stub_runs)" = 1 ] && break
    sleep 1
  done
  [ "$(stub_runs)" = 1 ] || fail "the background build did not start: $(cat "$work/ci" "$work/stub.log")"
  local stub
  stub=$(sed -n 's/^start //p' "$work/stub.log")
  kill -KILL "$ci"
  { wait "$ci"; } 2>/dev/null || :
  for ((i = 0; i < 15; i++)); do
    kill -0 "$stub" 2>/dev/null || return 0
    sleep 1
  done
  kill -KILL "$stub" 2>/dev/null || :
  fail "the background build outlived .ci/run by 15 s"
}

# A Qt of the user's own is used as given: no build, no stamp, and never
# deleted; a folder without a Qt is refused.
case_own_qt_prefix() {
  local own=$work/own-qt script
  mkdir -p "$own/lib/cmake/Qt6"
  touch "$own/lib/cmake/Qt6/Qt6Config.cmake" "$own/mine"
  for script in web windows; do
    BANDPASS_QT_PREFIX=$own bash "scripts/$script.sh" qt >"$work/out" 2>&1 ||
      fail "$script.sh: $(tail -5 "$work/out")"
    grep -q "using the Qt in $own as given" "$work/out" || fail "$script.sh did not take $own: $(cat "$work/out")"
    if [ ! -f "$own/mine" ] || [ -e "$own/.complete" ]; then fail "$script.sh changed $own"; fi
    if BANDPASS_QT_PREFIX=$work/none bash "scripts/$script.sh" qt >"$work/out" 2>&1; then
      fail "$script.sh took a folder without a Qt"
    fi
  done
  [ "$(stub_runs)" = 0 ] || fail "a Qt was built beside the user's own"
}

cases=("$@")
if ((${#cases[@]} == 0)); then mapfile -t cases < <(declare -F | sed -n 's/.* case_//p'); fi
if ((${#cases[@]} > 1)); then
  failed=()
  for c in "${cases[@]}"; do bash "$0" "$c" || failed+=("$c"); done
  if ((${#failed[@]})); then echo "scripts_test: FAILED: ${failed[*]}" >&2; exit 1; fi
  exit 0
fi
declare -F "case_${cases[0]}" >/dev/null || { echo "$0: no case ${cases[0]}" >&2; exit 2; }
start=$SECONDS
"case_${cases[0]}"
echo "OK: ${cases[0]} ($((SECONDS - start)) s)"
