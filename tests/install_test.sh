#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build tree into a scratch prefix and checks what a desktop
# needs: the program, a valid desktop entry whose Exec and Icon name what was
# installed, the icon at every size, each PNG really that size, and valid
# AppStream metainfo whose id names the desktop entry and which the program
# gives to Qt as its desktop file name (Wayland compositors match the window
# to the entry by it). Also the manual page, copyright file and changelog.
# Usage: install_test.sh <cmake> <build dir> <app id> <icon size>...
set -euo pipefail
cmake=$1 build=$2 app_id=$3
shift 3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
fail() { echo "install_test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

bin=$prefix/bin/bandpass
[[ -f $bin && -x $bin ]] || fail "bin/bandpass missing or not executable"
# Nothing is installed next to the program, so it must not look there (or
# back in the build tree) for libraries.
if readelf -d "$bin" | grep -E 'RPATH|RUNPATH'; then fail "installed program has an RPATH"; fi

desktop=$prefix/share/applications/$app_id.desktop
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
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "metainfo $app_id.metainfo.xml missing"
out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -qx "  <id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $app_id.desktop"
# QStringLiteral keeps the name in UTF-16.
[ "$(strings -el "$bin" | grep -cx "$app_id")" -gt 0 ] || fail "the program does not set the desktop file name $app_id"

gzip -t "$prefix/share/man/man1/bandpass.1.gz" || fail "manual page missing or not gzip"
grep -q '^\.TH BANDPASS 1 ' <(zcat "$prefix/share/man/man1/bandpass.1.gz") || fail "manual page has no .TH for section 1"
gzip -t "$prefix/share/doc/bandpass/changelog.gz" || fail "changelog missing or not gzip"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$prefix/share/doc/bandpass/copyright" || fail "copyright missing or not machine-readable"
echo "install_test: OK"
