#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build tree into a scratch prefix and checks what a desktop
# needs: the program, a valid desktop entry whose Exec and Icon name what was
# installed, and the icon at every size, each PNG really that size.
# Usage: install_test.sh <cmake> <build dir> <icon size>...
set -euo pipefail
cmake=$1 build=$2
shift 2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

bin=$prefix/bin/bandpass
[[ -f $bin && -x $bin ]] || fail "bin/bandpass missing or not executable"
# Nothing is installed next to the program, so it must not look there (or
# back in the build tree) for libraries.
if readelf -d "$bin" | grep -E 'RPATH|RUNPATH'; then fail "installed program has an RPATH"; fi

desktop=$prefix/share/applications/bandpass.desktop
[ -f "$desktop" ] || fail "desktop entry missing"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate complains: $out"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not the installed program"

icons=$prefix/share/icons/hicolor
file -b "$icons/scalable/apps/$icon_name.svg" | grep -q 'SVG' || fail "scalable icon missing or not SVG"
for n in "$@"; do
  png=$icons/${n}x${n}/apps/$icon_name.png
  [ -f "$png" ] || fail "icon ${n}x${n} missing"
  got=$(identify -format '%m %wx%h' "$png")
  [ "$got" = "PNG ${n}x${n}" ] || fail "icon ${n}x${n} is $got"
done
echo "install_test: OK"
