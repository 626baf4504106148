#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# bandpass.exe stands alone: every DLL it loads is one of Windows' own (here:
# one Wine provides in its system folder), so nothing has to be shipped beside
# it; it carries its icon and project()'s version; and the portable zip holds
# this exe with the licence, the read-me and the licences folder: the same
# files the setup installs (INSTALLED, one path a line, less the uninstaller),
# each licence text not empty, and the notice naming the Qt version that the
# exe itself reports, where its source is (Debian's qt6-base, or QT_SOURCE,
# the words of the builder of a Qt of their own) and the commit of the
# source tree in SOURCE_DIR, as git tells it now, with its link under
# HOMEPAGE.
#
#   exe_test.sh BANDPASS.exe ZIP VERSION INSTALLED SOURCE_DIR HOMEPAGE [QT_SOURCE]
set -euo pipefail
exe=$1 zip=$2 version=$3 installed=$4 source_dir=$5 homepage=$6 qt_source=${7:-}
fail() { echo "FAIL: $*"; exit 1; }

objdump=x86_64-w64-mingw32-objdump
# Wine's own Windows DLLs, under the host's library folder.
windows_dlls=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/wine/x86_64-windows
[ -d "$windows_dlls" ] || fail "no Wine system folder $windows_dlls (scripts/windows.sh installs wine64)"

headers=$("$objdump" -p "$exe")
mapfile -t dlls < <(sed -n 's/^\tDLL Name: //p' <<<"$headers")
((${#dlls[@]})) || fail "no imported DLLs found in $exe"
for dll in "${dlls[@]}"; do
  lower=${dll,,}
  # api-ms-win-*: Windows' API sets, which its loader maps to its own DLLs.
  [[ $lower == api-ms-win-* ]] && continue
  [ -f "$windows_dlls/$lower" ] || fail "$exe needs $dll, which is not one of Windows' own DLLs"
done
echo "ok: imports only Windows' own DLLs: ${dlls[*]}"

# Resource types 3 (an icon image), 14 (the icon group) and 16 (the version);
# objdump lists the types as the resource tree's top entries.
for type in 3 e 10; do
  grep -Eq "^[0-9a-f]+   Entry: ID: 0x0*$type," <<<"$headers" ||
    fail "no resource of type 0x$type (icon 3, icon group e, version 10)"
done
# The version as the resource writes it: UTF-16, "1.2.3".
python3 - "$exe" "$version" <<'PY' || fail "the version $version is not in the exe's version information"
import re, sys
data = open(sys.argv[1], "rb").read()
key = "ProductVersion".encode("utf-16-le")
value = (sys.argv[2] + "\0").encode("utf-16-le")
sys.exit(0 if re.search(re.escape(key) + b"(?:\0\0)+" + re.escape(value), data) else 1)
PY
echo "ok: icon and version $version embedded"

folder=bandpass-$version
listing=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
expected=$( (grep -vx 'uninstall.exe' "$installed"; echo README.txt) | sed "s|^|$folder/|" | sort)
[ "$listing" = "$expected" ] || fail "the zip holds
$listing
and should hold
$expected"
unzip -p "$zip" "$folder/bandpass.exe" | cmp -s - "$exe" || fail "the zip's bandpass.exe is not the one built"
unzip -p "$zip" "$folder/COPYING.txt" | grep -q 'GNU GENERAL PUBLIC LICENSE' || fail "the zip's COPYING.txt is not the GPL"
unzip -p "$zip" "$folder/README.txt" | grep -q "bandpass $version" || fail "the zip's README.txt does not name version $version"
echo "ok: $(basename "$zip") holds the exe, the licence and the read-me"

# The licences: each there and not empty, each the text it should be.
while IFS= read -r file; do
  [[ $file == licences/* ]] || continue
  [ -n "$(unzip -p "$zip" "$folder/$file" | tr -d '[:space:]')" ] || fail "the zip's $file is empty"
done <"$installed"
licence_holds() {
  local text
  text=$(unzip -p "$zip" "$folder/licences/$1" | tr -d '\r')
  grep -q -- "$2" <<<"$text" || fail "the zip's licences/$1 does not hold \"$2\""
}
licence_holds GPL-3.0.txt 'GNU GENERAL PUBLIC LICENSE'
licence_holds GPL-3.0.txt 'Version 3, 29 June 2007'
licence_holds LGPL-3.0.txt 'GNU LESSER GENERAL PUBLIC LICENSE'
licence_holds GCC-exception-3.1.txt 'GCC RUNTIME LIBRARY EXCEPTION'
licence_holds GCC-exception-3.1.txt 'Version 3.1, 31 March 2009'
licence_holds GCC-exception-3.1.txt 'No Weakening of GCC Copyleft'
licence_holds mingw-w64.txt 'winpthreads'
licence_holds Qt-copyright.txt 'src/3rdparty/freetype'
licence_holds OFL-1.1.txt 'SIL OPEN FONT LICENSE'
licence_holds OFL-1.1.txt 'Version 1.1 - 26 February 2007'
# The Qt linked in names its version in the exe ("Qt 6.4.2 (x86_64-...
# static release build; ...)"); the notice must name that one, with the
# Debian source package it was built from.
qt_version=$(grep -m 1 -ao 'Qt [0-9]\+\.[0-9]\+\.[0-9]\+ ([^)]*static' "$exe" | sed -n '1s/^Qt \([^ ]*\) .*/\1/p')
[ -n "$qt_version" ] || fail "no Qt version found in $exe"
licence_holds NOTICE.txt "^Qt $qt_version\$"
licence_holds NOTICE.txt "links Qt $qt_version "
if [ -z "$qt_source" ]; then
  licence_holds NOTICE.txt "apt-get source qt6-base=$qt_version+"
  licence_holds NOTICE.txt "snapshot.debian.org/package/qt6-base/$qt_version%2B"
else
  licence_holds NOTICE.txt 'with a Qt of their own'
  licence_holds NOTICE.txt "^  $qt_source\$"
  if unzip -p "$zip" "$folder/licences/NOTICE.txt" | grep -q 'apt-get source qt6-base'; then
    fail "the notice of a Qt of the builder's own names Debian's qt6-base"
  fi
fi
licence_holds NOTICE.txt 'Liberation Sans'
# The commit, "-dirty" when tracked files differ from it; a tree that is no
# git checkout has none.
command -v git >/dev/null || fail "git is not installed: the commit cannot be checked (scripts/setup.sh test installs it)"
commit=
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source_dir" && pwd -P)" ]; then
  commit=$(git -C "$source_dir" rev-parse HEAD)
fi
if [ -n "$commit" ]; then
  shown=$commit
  if [ -n "$(GIT_OPTIONAL_LOCKS=0 git -C "$source_dir" status --porcelain --untracked-files=no)" ]; then
    shown=$commit-dirty
  fi
  licence_holds NOTICE.txt "built from commit $shown:"
  licence_holds NOTICE.txt "^  $homepage/commit/$commit\$"
else
  licence_holds NOTICE.txt 'so the commit it came from is not known'
fi
echo "ok: the zip's licences/ holds $(grep -c '^licences/' "$installed") texts, the notice names Qt $qt_version"
