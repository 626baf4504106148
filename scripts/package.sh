#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds a Release tree and packs it into a Debian package, and checks it:
# run-time Qt libraries in Depends and no development packages; the program,
# desktop entry, icons, metainfo, manual page, copyright and changelog in the
# contents; the desktop entry (desktop-file-validate) and the metainfo
# (appstreamcli validate --pedantic) as shipped; and lintian --pedantic, which
# may only remark on the placeholder maintainer address of a build that kept
# the default of BANDPASS_MAINTAINER.
# Usage: scripts/package.sh <build dir> [output dir, default <build dir>/package]
#
# The tree is configured for what the package needs (Release, the program,
# no sanitizers, no fuzzing) and built before it is packed, whatever another
# script left in it: scripts/run.sh builds the program alone in build/, and
# cpack would otherwise pack stale or missing files. Everything else in the
# tree's cache stays as it was (BANDPASS_MAINTAINER, BUILD_TESTING, ...). A
# tree that does not exist yet is made: build/ with the release preset, any
# other folder with Ninja; both without tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/package.sh <build dir> [output dir]}
out=${2:-$build/package}
fail() { echo "package: $*" >&2; exit 1; }

source scripts/lib/common.sh
# lintian, appstreamcli, desktop-file-validate and dpkg-dev.
bash scripts/setup.sh test
package_options=(-DCMAKE_BUILD_TYPE=Release -DBANDPASS_BUILD_APP=ON -DBANDPASS_SANITIZE=OFF -DBANDPASS_FUZZ=OFF)
if [ -f "$build/CMakeCache.txt" ]; then
  grep -q '^CMAKE_TOOLCHAIN_FILE:' "$build/CMakeCache.txt" &&
    fail "$build is a cross build; the Debian package is made from a Linux build"
  cmake -S . -B "$build" "${package_options[@]}"
else
  fresh_options=("${package_options[@]}" -DBUILD_TESTING=OFF -DBANDPASS_BUILD_BENCH=OFF -DBANDPASS_WERROR="$werror")
  if [ "$(realpath -m "$build")" = "$(realpath -m build)" ]; then
    cmake --preset release "${fresh_options[@]}"
  else
    cmake -S . -B "$build" -G Ninja "${fresh_options[@]}"
  fi
fi
cmake --build "$build"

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

app_id=$(sed -n 's/^BANDPASS_APP_ID:INTERNAL=//p' "$build/CMakeCache.txt")
[ -n "$app_id" ] || fail "no BANDPASS_APP_ID in $build/CMakeCache.txt"
for f in usr/bin/bandpass usr/share/applications/$app_id.desktop \
         usr/share/metainfo/$app_id.metainfo.xml usr/share/man/man1/bandpass.1.gz \
         usr/share/doc/bandpass/copyright usr/share/doc/bandpass/changelog.gz \
         usr/share/icons/hicolor/scalable/apps/bandpass.svg \
         usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/bandpass.png; do
  grep -q " \./$f\$" <<<"$contents" || fail "package lacks $f"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-package.XXXXXX")
cleanup_paths+=("$work")
dpkg-deb -x "$deb" "$work"
out=$(desktop-file-validate "$work/usr/share/applications/$app_id.desktop" 2>&1) ||
  fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate complains: $out"
appstreamcli validate --pedantic --no-net "$work/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "appstreamcli validate rejects the metainfo"

# One version everywhere: the package's, the changelog's newest entry, the
# metainfo's newest release and the manual page's footer.
version=$(dpkg-deb --field "$deb" Version)
zcat "$work/usr/share/doc/bandpass/changelog.gz" >"$work/changelog"
got=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "changelog does not parse"
[ "$got" = "$version" ] || fail "changelog's newest entry is $got, the package $version"
got=$(grep -o -m 1 '<release version="[^"]*"' "$work/usr/share/metainfo/$app_id.metainfo.xml")
[ "$got" = "<release version=\"$version\"" ] || fail "metainfo's newest release is $got, the package $version"
zcat "$work/usr/share/man/man1/bandpass.1.gz" >"$work/bandpass.1"
grep -q "^\.TH BANDPASS 1 \"[0-9-]*\" \"bandpass $version\" " "$work/bandpass.1" ||
  fail "manual page is not for bandpass $version"

# lintian's own verdict is ignored (--fail-on none); every tag it prints is
# a failure, except remarks on the default maintainer address, which is a
# placeholder for the packager to replace.
maintainer=$(dpkg-deb --field "$deb" Maintainer)
default=$(sed -n 's/^BANDPASS_MAINTAINER_DEFAULT:INTERNAL=//p' "$build/CMakeCache.txt")
echo "== lintian --pedantic"
# Its scratch folders go into work/, which goes however the script ends.
tags=$(TMPDIR=$work lintian --pedantic --fail-on none --tag-display-limit 0 "$deb" 2>"$work/lintian.err") ||
  fail "lintian did not run: $(cat "$work/lintian.err")"
[ -z "$tags" ] || echo "$tags"
unexpected=$tags
if [ "$maintainer" = "$default" ]; then
  echo "package: Maintainer is the placeholder \"$maintainer\";" \
       "a packager sets it with cmake -DBANDPASS_MAINTAINER=\"Name <address>\""
  address=${default#*<}
  address=${address%>}
  unexpected=$(grep -vF -- "$address" <<<"$tags" || true)
fi
[ -z "$unexpected" ] || fail "lintian tags the package:
$unexpected"
echo "package: $deb ($(stat -c %s "$deb") bytes) OK"
