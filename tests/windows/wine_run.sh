#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a Windows program of the build under Wine; the Windows build's
# CMAKE_CROSSCOMPILING_EMULATOR, so ctest runs the test programs through it.
#
#   wine_run.sh PROGRAM.exe [ARGUMENT]...
#
# Wine hands a Windows program the variables of Qt only under the names
# WINEQT_*, so each QT_* variable set here (the tests set
# QT_QPA_PLATFORM=offscreen, QT_SCALE_FACTOR=2, ...) is passed on under that
# name too. Qt Test and Qt's messages go to stderr, not to the Windows
# debugger log. Qt's offscreen platform on Windows reads its fonts from one
# folder: Liberation's, whose sans face stands in for "MS Sans Serif" as it
# does on Linux.
#
# The Wine prefix is WINEPREFIX when set: scripts/windows.sh makes a
# temporary one for its test run and ends its server. Such a prefix is created
# here if it does not exist yet, once, however many tests start at the same
# time, and its server is left to whoever set WINEPREFIX. Without WINEPREFIX
# the program runs in a temporary prefix of its own, removed with its server
# when the program ends; that costs several seconds per program, so the
# whole suite is better run through scripts/windows.sh test.
set -euo pipefail

while IFS= read -r name; do
  case $name in
    QT_*) export "WINE$name=${!name}" ;;
  esac
done < <(compgen -e)
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QPA_FONTDIR="${WINEQT_QPA_FONTDIR:-Z:/usr/share/fonts/truetype/liberation}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: nothing here needs them, and Wine would offer to fetch them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# Makes the prefix WINEPREFIX, with wineboot's output in the file $1; a
# failure names wineboot and shows the end of that output, and says where
# the whole of it is kept when $2 is "kept".
make_prefix() {
  local log=$1 kept=${2:+ (all of it in $1)} status=0
  DISPLAY='' timeout 300 wineboot --init >"$log" 2>&1 || status=$?
  if ((status)); then
    echo "wine_run.sh: wineboot --init of the Wine prefix $WINEPREFIX failed with status $status; the end of its output$kept:" >&2
    tail -n 40 "$log" | sed 's/^/  /' >&2
    return 1
  fi
}

if [ -n "${WINEPREFIX:-}" ]; then
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
      flock 9
      if [ ! -f "$WINEPREFIX/system.reg" ]; then
        make_prefix "$WINEPREFIX.wineboot.log" kept
        timeout 120 wineserver --wait
      fi
    ) 9>"$WINEPREFIX.lock"
  fi
  # Now and then Wine fails to start a program at all (seen once in several
  # hundred starts, while both cores were busy): a failure status and not a
  # byte of output, with no message of Wine's to tell it by. A GoogleTest
  # program writes its banner first thing, and a program that crashes gets
  # Wine's report of an unhandled exception, so from a GoogleTest program that
  # signature can only be a start that never happened: such a start alone is
  # tried once more. Any other program's silent failure is its own, and is
  # reported as it is.
  out=$(mktemp "${TMPDIR:-/tmp}/bandpass-wine-out.XXXXXX")
  err=$out.err
  status=0
  wine "$@" >"$out" 2>"$err" || status=$?
  if ((status)) && [ ! -s "$out" ] && [ ! -s "$err" ] && grep -qaF -- '--gtest_list_tests' "$1"; then
    rm -f "$out" "$err"
    echo "wine_run.sh: Wine ended with status $status and no output from a GoogleTest program, which had never started; starting it once more" >&2
    exec wine "$@"
  fi
  cat "$out"
  cat "$err" >&2
  # Wine's own status for a program that crashed is not to be relied on:
  # beside a busy CPU it gave 0 for 17 crashes of 30. Its loader's report of
  # the unhandled exception tells the crash, which must never pass a test.
  if ((status == 0)) && grep -qa '^wine: Unhandled .*starting debugger' "$err"; then
    echo "wine_run.sh: the program crashed (Wine's report above), though Wine gave status 0" >&2
    status=1
  fi
  rm -f "$out" "$err"
  exit "$status"
fi

own=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-wine-run.XXXXXX")
export WINEPREFIX=$own/wine
# shellcheck disable=SC2317  # run by the trap below
cleanup() {
  # Ends this prefix's server alone (status 1 when none is left).
  WINEPREFIX=$own/wine wineserver --kill || :
  # Debian's Wine keeps the server's socket in a folder of its own under
  # TMPDIR, named in the prefix, and leaves that folder behind.
  local server_dir
  server_dir=$(cat "$own/wine/wineserver" 2>/dev/null || :)
  if [[ $server_dir == wine-?????? ]]; then rm -rf "${TMPDIR:-/tmp}/$server_dir"; fi
  rm -rf "$own"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
make_prefix "$own/wineboot.log"
status=0
wine "$@" || status=$?
exit "$status"
