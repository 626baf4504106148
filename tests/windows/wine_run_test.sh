#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# wine_run.sh tries a start again only for a GoogleTest program that gave a
# failure status and no output: a program of another kind that fails in
# silence is reported at once with its own status, and one that crashes with
# Wine's report and a failure status.
#
#   wine_run_test.sh WINE_RUN SILENT_STATUS.exe
set -uo pipefail
wine_run=$1
program=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-wine-run-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $1"; exit 1; }
for how in quiet crash; do
  status=0
  if [ "$how" = crash ]; then
    bash "$wine_run" "$program" crash >out 2>err || status=$?
  else
    bash "$wine_run" "$program" >out 2>err || status=$?
  fi
  # A crash fails even where Wine itself gives status 0 for it, as it often
  # does beside a busy CPU.
  ((status != 0)) || fail "$how: status 0"
  if grep -q 'starting it once more' err; then fail "$how: started again"; fi
  [ "$how" = quiet ] && { ((status == 3)) || fail "quiet: status $status, not 3"; }
  [ "$how" = crash ] && { grep -q 'Unhandled' out err || fail "crash: no report of the crash"; }
  echo "ok: $how, status $status, not started again"
done
