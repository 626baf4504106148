#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# bandpass.exe stands alone: every DLL it loads is one of Windows' own (here:
# one Wine provides in its system folder), so nothing has to be shipped beside
# it; it carries its icon and project()'s version; and the portable zip holds
# this exe with the licence and the read-me.
#
#   exe_test.sh BANDPASS.exe ZIP VERSION
set -euo pipefail
exe=$1 zip=$2 version=$3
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
listing=$(unzip -Z1 "$zip" | sort)
expected=$(printf '%s\n' "$folder/" "$folder/COPYING.txt" "$folder/README.txt" "$folder/bandpass.exe" | sort)
if [ "$listing" != "$expected" ] && [ "$listing" != "$(grep -v '/$' <<<"$expected")" ]; then
  fail "the zip holds
$listing"
fi
unzip -p "$zip" "$folder/bandpass.exe" | cmp -s - "$exe" || fail "the zip's bandpass.exe is not the one built"
unzip -p "$zip" "$folder/COPYING.txt" | grep -q 'GNU GENERAL PUBLIC LICENSE' || fail "the zip's COPYING.txt is not the GPL"
unzip -p "$zip" "$folder/README.txt" | grep -q "bandpass $version" || fail "the zip's README.txt does not name version $version"
echo "ok: $(basename "$zip") holds the exe, the licence and the read-me"
