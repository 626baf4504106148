#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Packs a configured and built tree into a Debian package and checks it:
# run-time Qt libraries in Depends and no development packages, and the
# program, desktop entry and icons in the contents.
# Usage: scripts/package.sh <build dir> [output dir, default <build dir>/package]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/package.sh <build dir> [output dir]}
out=${2:-$build/package}
fail() { echo "package: $*" >&2; exit 1; }

rm -f "$out"/bandpass_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$out"
debs=("$out"/bandpass_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one bandpass_*.deb in $out"
deb=${debs[0]}

dpkg-deb --info "$deb"
contents=$(dpkg-deb --contents "$deb")
echo "$contents"

depends=$(dpkg-deb --field "$deb" Depends)
grep -q '\blibqt6widgets6\b' <<<"$depends" || fail "Depends lacks libqt6widgets6: $depends"
if grep -q -- '-dev\b' <<<"$depends"; then fail "Depends names a development package: $depends"; fi

for f in usr/bin/bandpass usr/share/applications/bandpass.desktop \
         usr/share/icons/hicolor/scalable/apps/bandpass.svg \
         usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/bandpass.png; do
  grep -q " \./$f\$" <<<"$contents" || fail "package lacks $f"
done
echo "package: $deb ($(stat -c %s "$deb") bytes) OK"
