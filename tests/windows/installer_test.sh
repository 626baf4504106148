#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The setup program under Wine, in a Wine prefix of its own: for the current
# user (the default) and for all users (/AllUsers), it installs silently,
# the exe and the Start-menu shortcut are there and "Apps & features" lists
# the version and an uninstaller; the installed program starts and shows its
# window, with no word from Qt about the DPI awareness that the manifest set;
# the silent uninstall leaves nothing behind. The install folder holds
# exactly the files of INSTALLED (one path a line), the licences not empty.
# All users once more as a standard user would (BANDPASS_SETUP_TEST_AS_USER),
# so that the setup and the uninstaller start themselves again elevated.
# What is checked is what ends up on the disc and in the registry, never the
# exit status alone (a setup program of the wrong kind installs nothing and
# still ends with 0).
#
#   installer_test.sh SETUP.exe VERSION BANDPASS.exe INSTALLED
#   (BANDPASS.exe: the exe it should install)
#
# Exit status 0 when everything holds, 77 (skipped) without Xvfb, 1 on a
# failure.
set -uo pipefail
setup=$1
version=$2
built=$3
installed=$4

fail() { echo "FAIL: $*"; exit 1; }
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
for tool in wine wineboot wineserver winepath xdotool xwininfo timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/windows.sh installs it)"
done
[ -f "$setup" ] || fail "no setup program at $setup"

work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-setup.XXXXXX")
xvfb_pid=
# The Wine prefix this script made, once made: only its server is ended on
# the way out (status 1, silently, when none is left). Debian's Wine keeps
# the server's socket in a folder of its own under TMPDIR, named in the
# prefix, and leaves that folder behind.
wine_prefix=
cleanup() {
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX=$wine_prefix wineserver -k
    local server_dir
    server_dir=$(cat "$wine_prefix/wineserver" 2>/dev/null)
    [[ $server_dir == wine-?????? ]] && rm -rf "${TMPDIR:-/tmp}/$server_dir"
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# -r: no key repeats, however busy the machine (see tests/e2e/run_e2e.sh).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -r 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
# Until it accepts connections, not only until it has picked its display; 60 s
# is a limit on failure only.
for ((i = 0; ; i++)); do
  grep -q '[0-9]' "$work/display" 2>/dev/null &&
    timeout 5 xprop -display ":$(tr -dc '0-9' <"$work/display")" -root >/dev/null 2>&1 && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  ((i < 1200)) || fail "Xvfb was not accepting connections within 60 s: $(cat "$work/xvfb.log")"
  sleep 0.05
done
DISPLAY=":$(tr -dc '0-9' <"$work/display")"
export DISPLAY

wine_prefix=$work/wine
export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
while IFS= read -r name; do
  [[ $name == WINEQT_* ]] && unset "$name"
done < <(compgen -e)
# The Qt linked into the exe, as it names itself ("Qt 6.4.2 (... static ...").
qt_version=$(grep -m 1 -ao 'Qt [0-9]\+\.[0-9]\+\.[0-9]\+ ([^)]*static' "$built" | sed -n '1s/^Qt \([^ ]*\) .*/\1/p')
[ -n "$qt_version" ] || fail "no Qt version found in $built"

timeout 120 wineboot --init >"$work/wineboot.log" 2>&1 ||
  fail "wineboot --init could not set up the Wine prefix $WINEPREFIX; the end of its output:
$(tail -n 40 "$work/wineboot.log")"
timeout 60 wineserver --wait || fail "the Wine server that wineboot started was still running after 60 s"

# reg_value KEY NAME: a value of the registry, "" when absent.
# shellcheck source=tests/windows/registry.sh
source "$(dirname "$0")/registry.sh"

check_mode() {
  local mode=$1 root=$2 key inst dir shortcut
  key="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\bandpass"
  echo "-- install ${mode:-(default: current user)}"
  local status=0
  # shellcheck disable=SC2086
  timeout 120 wine "$setup" /S $mode >"$work/setup.log" 2>&1 || status=$?
  timeout 60 wineserver --wait
  ((status == 0)) || fail "the setup ended with exit code $status: $(cat "$work/setup.log")"

  dir=$(reg_value "$key" InstallLocation)
  [ -n "$dir" ] || fail "no entry under $key after the install"
  inst=$(winepath -u "$dir" 2>/dev/null)
  [ -f "$inst/bandpass.exe" ] || fail "no bandpass.exe in $inst"
  [ -f "$inst/uninstall.exe" ] || fail "no uninstall.exe in $inst"
  cmp -s "$inst/bandpass.exe" "$built" || fail "the installed bandpass.exe is not the one built"
  echo "ok: installed into $dir"
  local files
  files=$(cd "$inst" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  [ "$files" = "$(LC_ALL=C sort "$installed")" ] || fail "the install folder holds
$files
and should hold
$(cat "$installed")"
  while IFS= read -r file; do
    [ -n "$(tr -d '[:space:]' <"$inst/$file")" ] || fail "the installed $file is empty"
  done < <(grep '^licences/' "$installed")
  grep -q "^Qt $qt_version"$'\r'"\?\$" "$inst/licences/NOTICE.txt" ||
    fail "the installed notice does not name Qt $qt_version, the Qt in bandpass.exe"
  echo "ok: the install folder holds the exe, the uninstaller and the licences, none empty"
  [ "$(reg_value "$key" DisplayVersion)" = "$version" ] || fail "Apps & features: DisplayVersion is not $version"
  [[ "$(reg_value "$key" UninstallString)" == *uninstall.exe* ]] || fail "Apps & features: no UninstallString"
  [[ "$(reg_value "$key" DisplayIcon)" == *bandpass.exe* ]] || fail "Apps & features: no DisplayIcon"
  [ "$(reg_value "$key" DisplayName)" = bandpass ] || fail "Apps & features: DisplayName is not bandpass"
  [ "$(reg_value "$key" Publisher)" = "The bandpass developers" ] || fail "Apps & features: no Publisher"
  [ "$(reg_value "$key" InstallLocation)" = "$dir" ] || fail "Apps & features: no InstallLocation"
  [[ "$(reg_value "$key" QuietUninstallString)" == *uninstall.exe*/S ]] || fail "Apps & features: no QuietUninstallString"
  [ "$(reg_value "$key" NoModify)" = 0x1 ] || fail "Apps & features: NoModify is not 1"
  [ "$(reg_value "$key" NoRepair)" = 0x1 ] || fail "Apps & features: NoRepair is not 1"
  # EstimatedSize in KB: within 10 % of the folder's size.
  local size kb
  size=$(reg_value "$key" EstimatedSize)
  [[ $size == 0x* ]] || fail "Apps & features: no EstimatedSize"
  kb=$(find "$inst" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }')
  (( size * 10 >= kb * 9 && size * 10 <= kb * 11 )) ||
    fail "Apps & features: EstimatedSize $((size)) KB, but the folder holds $kb KB"
  echo "ok: Apps & features: name, publisher, icon, folder, size $((size)) KB, (quiet) uninstaller, no modify or repair"
  echo "ok: Apps & features lists bandpass $version with its uninstaller"
  case $root in
    HKCU) shortcut=$(find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/bandpass.lnk' -print -quit) ;;
    HKLM) shortcut=$(find "$WINEPREFIX/drive_c/ProgramData" -path '*/Start Menu/Programs/bandpass.lnk' -print -quit) ;;
  esac
  [ -n "$shortcut" ] || fail "no Start-menu shortcut bandpass.lnk"
  grep -aq 'bandpass.exe' "$shortcut" || fail "the shortcut $shortcut does not lead to bandpass.exe"
  echo "ok: Start-menu shortcut ${shortcut#"$WINEPREFIX/"}"

  # The installed program starts and shows its window.
  local start pid id=
  start=$(date +%s%N)
  (cd "$inst" && WINEQT_FORCE_STDERR_LOGGING=1 exec wine bandpass.exe) >"$work/app.log" 2>&1 &
  pid=$!
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || fail "the installed program ended by itself: $(cat "$work/app.log")"
    for id in $(timeout 5 xdotool search --name '^Form1$' 2>/dev/null); do
      timeout 5 xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && break 2
    done
    id=
    sleep 0.05
  done
  [ -n "$id" ] || fail "the installed program showed no window within 30 s"
  echo "ok: the installed program shows its window after $((($(date +%s%N) - start) / 1000000)) ms"
  # Qt 6.4 asks for PerMonitorV2 itself; the manifest has set it already,
  # which Windows answers with ERROR_ACCESS_DENIED and Qt takes silently.
  # Wine 8 knows no PerMonitorV2 context: it refuses Qt's request as an
  # invalid parameter (0x57) with or without a manifest, Qt falls back to
  # PerMonitor and calls EnableNonClientDpiScaling, which Wine has not
  # implemented. Those two lines are Wine's; any other word about the DPI
  # awareness fails.
  if grep -i 'dpi' "$work/app.log" |
    grep -v -e 'PER_MONITOR_AWARE_V2) failed: COM error 0x57 ' \
      -e 'EnableNonClientDpiScaling() failed for HWND .*(Call not implemented.)'; then
    fail "Qt complained about the DPI awareness"
  fi
  echo "ok: no warning about the DPI awareness"
  timeout 10 xdotool windowclose "$id" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  timeout 60 wineserver --wait

  echo "-- uninstall"
  # The uninstaller copies itself away and runs the copy, so its exit says
  # nothing; wineserver --wait outlasts the copy.
  timeout 120 wine "$inst/uninstall.exe" /S >"$work/uninstall.log" 2>&1
  timeout 60 wineserver --wait
  if [ -d "$inst" ]; then
    fail "the install folder is still there after the uninstall: $(ls -A "$inst")"
  fi
  [ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there after the uninstall"
  [ -z "$(reg_value "$key" DisplayName)" ] || fail "Apps & features still lists bandpass after the uninstall"
  echo "ok: uninstalled, nothing left in ${dir}"
}

check_mode "" HKCU
check_mode /AllUsers HKLM
echo "-- as a standard user: the setup and the uninstaller elevate themselves"
BANDPASS_SETUP_TEST_AS_USER=1 check_mode /AllUsers HKLM
# An install for all users that fails in the elevated setup (bandpass.exe
# cannot be written: a folder has the name) fails the setup the user
# started, and leaves no Apps & features entry.
echo "-- as a standard user, an elevated install that fails"
mkdir -p "$WINEPREFIX/drive_c/stuck/bandpass.exe"
status=0
BANDPASS_SETUP_TEST_AS_USER=1 timeout 120 wine "$setup" /S /AllUsers '/D=C:\stuck' >"$work/setup.log" 2>&1 ||
  status=$?
timeout 60 wineserver --wait
((status != 0)) || fail "the setup ended with exit code 0 although the elevated install failed"
[ -z "$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\bandpass' DisplayName)" ] ||
  fail "a failed install left an Apps & features entry"
echo "ok: the failed elevated install ends the setup with exit code $status"
rm -rf "$WINEPREFIX/drive_c/stuck"
# Installed with /D= into a folder of the user's own that has a licences
# folder of its own: the uninstaller removes the program's texts by name and
# leaves the user's file, and the folder it is in.
echo "-- install into a folder of the user's own, and uninstall"
own="$WINEPREFIX/drive_c/mine"
mkdir -p "$own/licences"
echo "the user's own" >"$own/licences/mine.txt"
timeout 120 wine "$setup" /S '/D=C:\mine' >"$work/setup.log" 2>&1
timeout 60 wineserver --wait
if [ ! -f "$own/bandpass.exe" ] || [ ! -f "$own/licences/NOTICE.txt" ]; then
  fail "the setup did not install into C:\mine"
fi
timeout 120 wine "$own/uninstall.exe" /S >"$work/uninstall.log" 2>&1
timeout 60 wineserver --wait
[ -f "$own/licences/mine.txt" ] || fail "the uninstaller removed the user's own file from licences"
left=$(cd "$own" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "./licences/mine.txt " ] || fail "after the uninstall C:\mine holds $left"
echo "ok: the user's own licences/mine.txt stays, the program's files are gone"
echo "ok: setup program"
