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
# The Wine prefix is WINEPREFIX when set (scripts/windows.sh makes a
# temporary one), else a folder of this user's under TMPDIR; it is created on
# first use, once, however many tests start at the same time.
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
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/bandpass-wine-$(id -u)}"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      DISPLAY= wineboot --init >/dev/null 2>&1 || true
      wineserver --wait
    fi
  ) 9>"$WINEPREFIX.lock"
fi

exec wine "$@"
