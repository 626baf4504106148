#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# An upgrade in place under Wine, in a Wine prefix of its own: the setup of
# an earlier version installs silently (for the current user), then this
# version's setup installs over it. Afterwards there must be exactly one
# "Apps & features" entry, of the new version, one Start-menu shortcut, and
# in the install folder exactly the new version's files (INSTALLED, one path
# a line), none left over. The uninstaller, started as the entry's
# QuietUninstallString says, must then remove the folder, the shortcut and
# the entry.
#
#   upgrade_test.sh OLD_SETUP.exe OLD_VERSION NEW_SETUP.exe NEW_VERSION INSTALLED
set -uo pipefail
old_setup=$1 old_version=$2 new_setup=$3 new_version=$4 installed=$5

fail() { echo "FAIL: $*"; exit 1; }
for tool in wine wineboot wineserver winepath timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/windows.sh installs it)"
done
[ -f "$old_setup" ] || fail "no setup program at $old_setup"
[ -f "$new_setup" ] || fail "no setup program at $new_setup"

work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-upgrade.XXXXXX")
wine_prefix=
# Ends only the Wine server of the prefix made here, and removes its socket
# folder, which Wine leaves behind.
cleanup() {
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX=$wine_prefix wineserver -k 2>/dev/null
    local server_dir
    server_dir=$(cat "$wine_prefix/wineserver" 2>/dev/null)
    [[ $server_dir == wine-?????? ]] && rm -rf "${TMPDIR:-/tmp}/$server_dir"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# No window is needed: the setups run silently.
unset DISPLAY WAYLAND_DISPLAY
wine_prefix=$work/wine
export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 120 wineboot --init >"$work/wineboot.log" 2>&1 ||
  fail "wineboot --init could not set up the Wine prefix $WINEPREFIX; the end of its output:
$(tail -n 40 "$work/wineboot.log")"
timeout 60 wineserver --wait || fail "the Wine server that wineboot started was still running after 60 s"

uninstall_keys='Software\Microsoft\Windows\CurrentVersion\Uninstall'
key="HKCU\\$uninstall_keys\\bandpass"
# shellcheck source=tests/windows/registry.sh
source "$(dirname "$0")/registry.sh"
# Every "Apps & features" entry of bandpass, of this user and of all users.
entries() {
  local root
  for root in HKCU HKLM; do
    timeout 30 wine reg query "$root\\$uninstall_keys" 2>/dev/null | tr -d '\r' | grep -i '\\bandpass'
  done
}
shortcuts() {
  find "$WINEPREFIX/drive_c" -ipath '*/Start Menu/*' -iname '*bandpass*' | sort
}
install() {
  timeout 120 wine "$1" /S >"$work/setup.log" 2>&1
  timeout 60 wineserver --wait
}

echo "-- install $old_version"
install "$old_setup"
[ "$(reg_value "$key" DisplayVersion)" = "$old_version" ] || fail "no entry of version $old_version after its install"
dir=$(reg_value "$key" InstallLocation)
inst=$(winepath -u "$dir" 2>/dev/null)
[ -f "$inst/bandpass.exe" ] || fail "no bandpass.exe in $inst"
echo "ok: $old_version installed into $dir"

echo "-- install $new_version over it"
install "$new_setup"
mapfile -t found < <(entries)
[ "${#found[@]}" -eq 1 ] || fail "Apps & features lists ${#found[@]} entries of bandpass: ${found[*]}"
[ "$(reg_value "$key" DisplayVersion)" = "$new_version" ] || fail "the entry is not of version $new_version"
[ "$(reg_value "$key" InstallLocation)" = "$dir" ] || fail "the new version went elsewhere: $(reg_value "$key" InstallLocation)"
echo "ok: one entry in Apps & features, of version $new_version, in the same folder"
mapfile -t links < <(shortcuts)
[ "${#links[@]}" -eq 1 ] || fail "${#links[@]} Start-menu shortcuts: ${links[*]}"
echo "ok: one Start-menu shortcut"
files=$(cd "$inst" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$files" = "$(LC_ALL=C sort "$installed")" ] || fail "after the upgrade the install folder holds
$files
and should hold
$(cat "$installed")"
echo "ok: the install folder holds the new version's files and no other"

echo "-- uninstall"
quiet=$(reg_value "$key" QuietUninstallString)
[[ $quiet == \"*uninstall.exe\"*/S ]] || fail "QuietUninstallString is $quiet"
uninstaller=${quiet#\"}
uninstaller=$(winepath -u "${uninstaller%%\"*}")
read -ra arguments <<<"${quiet#\"*\"}"
# The uninstaller copies itself away and runs the copy, so its exit says
# nothing; wineserver --wait outlasts the copy.
timeout 120 wine "$uninstaller" "${arguments[@]}" >"$work/uninstall.log" 2>&1
timeout 60 wineserver --wait
[ ! -e "$inst" ] || fail "the install folder is still there after the uninstall: $(ls -A "$inst")"
mapfile -t links < <(shortcuts)
[ "${#links[@]}" -eq 0 ] || fail "Start-menu shortcuts left after the uninstall: ${links[*]}"
mapfile -t found < <(entries)
[ "${#found[@]}" -eq 0 ] || fail "Apps & features entries left after the uninstall: ${found[*]}"
echo "ok: uninstalled: no folder, no shortcut, no entry"
echo "ok: upgrade in place from $old_version to $new_version"
