#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds bandpass for 64-bit Windows on Debian and tests it under Wine:
#   1. installs the cross compiler, Wine and NSIS;
#   2. builds a static Qt for Windows from Debian's own qt6-base source, of
#      the same version as the machine's Qt, into a cache folder outside the
#      repository (kept and reused while its version matches);
#   3. cross-builds bandpass.exe (one file, no DLLs), the test programs, the
#      setup program and the portable zip in build-windows/;
#   4. runs the test programs, the end-to-end tests (at 100 %, at 200 % and
#      without fonts) and the installer test under Wine.
#
# Usage: bash scripts/windows.sh [qt|build|test|all]   (default: all)
#   qt     steps 1 and 2 only
#   build  steps 1 to 3
#   test   step 4 alone, on an existing build-windows/
#
# Each step configures the trees it uses (build-windows/, and build/ for the
# Linux end-to-end checker) with the options it needs, whatever another
# script left there. Temporary folders and the Wine server of the test run
# are removed and ended however the script ends, Ctrl-C included.
#
# BANDPASS_QT_MINGW_CACHE chooses the cache folder; by default it is
# /var/cache/bandpass-qt-mingw when run as root, else
# ${XDG_CACHE_HOME:-~/.cache}/bandpass-qt-mingw.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
what=${1:-all}
case "$what" in qt|build|test|all) ;; *) echo "usage: $0 [qt|build|test|all]" >&2; exit 2 ;; esac

jobs=$(nproc)
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
# Under CI warnings are errors, in both trees (as scripts/test.sh and
# scripts/run.sh have it for build/, which is then not rebuilt for nothing).
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi

# Temporary folders of this run, and the Wine prefix it made, whose server it
# ends (only that one: other prefixes' servers belong to others).
tmp_dirs=()
wine_prefix=
end_wine() {
  if [ -n "$wine_prefix" ]; then
    # Status 1 (silently) when no server is left to end.
    WINEPREFIX=$wine_prefix wineserver --kill || :
    # Debian's Wine keeps the server's socket in a folder of its own under
    # TMPDIR, named in the prefix, and leaves that folder behind.
    local server_dir
    server_dir=$(cat "$wine_prefix/wineserver" 2>/dev/null || :)
    if [[ $server_dir == wine-?????? ]]; then rm -rf "${TMPDIR:-/tmp}/$server_dir"; fi
    wine_prefix=
  fi
}
cleanup() {
  end_wine
  if ((${#tmp_dirs[@]})); then rm -rf "${tmp_dirs[@]}"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a helper with its output in a log file; when it fails, says which
# helper failed and shows the end of its log, which is kept.
#   logged LOG COMMAND [ARGUMENT]...
logged() {
  local log=$1 status=0
  shift
  "$@" >"$log" 2>&1 || status=$?
  if ((status)); then
    echo "windows: $* failed with status $status; the end of its log $log:" >&2
    tail -n 40 "$log" | sed 's/^/  /' >&2
    return "$status"
  fi
}

if [ -n "${BANDPASS_QT_MINGW_CACHE:-}" ]; then
  cache=$BANDPASS_QT_MINGW_CACHE
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/bandpass-qt-mingw
else
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/bandpass-qt-mingw
fi

# --- 1. packages -------------------------------------------------------------
install_packages() {
  bash scripts/setup.sh
  local packages=(mingw-w64 wine wine64 nsis zip unzip perl dpkg-dev xz-utils
                  python3 fonts-liberation)
  local missing=() p
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then
    echo "windows: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -q
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# --- 2. static Qt for Windows ------------------------------------------------
# The Qt source is the Debian source package of the very version installed on
# this machine, so that the host tools (moc, rcc, uic) match the libraries.
# shellcheck source=lib/qt_source.sh
source scripts/lib/qt_source.sh
qt_prefix=

# Qt Core, Gui, Widgets and Test, static, with Qt's own copies of the
# libraries they use. Debian's source leaves out wintab.h, hence no tablet
# events. Direct2D stays: without it Qt 6.4 leaves the DirectWrite font
# database out of Gui, which the Windows platform plugin still calls.
qt_configure_options=()
set_qt_configure_options() {
  qt_configure_options=(
    -static -static-runtime -release
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-pkg-config -no-icu -no-openssl
    -no-feature-sql -no-feature-network -no-feature-printsupport
    -no-feature-concurrent -no-feature-xml -no-feature-vulkan
    -no-feature-tabletevent
  )
  # Qt 6.4 (Debian 12), whose build with these options is tested, leaves
  # out what the program does not use: Direct2D's own platform plugin, a
  # second copy of the Windows one, and the shared list of unused parts,
  # less those that its Windows Vista style uses without checking that they
  # are built (the tree, table and tab widgets). Later versions (Debian 13's
  # 6.8) keep them for now: their styles use still others unchecked.
  local lean=0
  if dpkg --compare-versions "$qt_version_full" lt 6.5~; then
    lean=1
    qt_configure_options+=(-no-feature-direct2d1_1)
  fi
  qt_configure_options+=(
    -no-gif -no-ico -no-libjpeg
    -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -qt-doubleconversion
  )
  if ((lean)); then qt_add_lean_options tabbar tabwidget treeview tableview; fi
}

build_qt() {
  # On a fresh machine Qt arrived only with install_packages.
  qt_read_version
  if [ -z "$qt_version_full" ]; then
    echo "windows: qt6-base-dev is not installed" >&2
    exit 1
  fi
  qt_prefix=$cache/$qt_version_full
  set_qt_configure_options
  # The cache holds the options it was built with; other options rebuild it.
  if [ -f "$qt_prefix/.complete" ] &&
    [ "$(cat "$qt_prefix/.complete")" = "$(printf '%s\n' "${qt_configure_options[@]}")" ]; then
    echo "windows: static Qt $qt_version_full for Windows found in $qt_prefix"
    return
  fi
  echo "windows: building static Qt $qt_version_full for Windows into $qt_prefix"
  local multiarch
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  # Older versions of the cache are of no further use.
  mkdir -p "$cache"
  local old
  for old in "$cache"/*; do
    if [ -f "$old/.complete" ] || [[ "$old" == "$cache"/build-* ]] || [ "$old" = "$qt_prefix" ]; then
      rm -rf "$old"
    fi
  done
  local work=$cache/build-$qt_version_full
  # Removed however the script ends (a build cut short starts afresh).
  tmp_dirs+=("$work")
  mkdir -p "$work"
  qt_source_unpack "$work"
  mkdir -p "$work/build"
  (
    cd "$work/build"
    "$work/src/configure" -prefix "$qt_prefix" "${qt_configure_options[@]}" \
      -qt-host-path /usr \
      -- -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
      -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake"
    cmake --build . --parallel "$jobs"
    cmake --install .
  )
  rm -rf "$work"
  printf '%s\n' "${qt_configure_options[@]}" >"$qt_prefix/.complete"
}

# GoogleTest for Windows, from Debian's own source of it (googletest), into
# the same cache folder.
build_googletest() {
  local version
  version=$(dpkg-query -W -f='${Version}' googletest)
  if [ -f "$qt_prefix/.googletest-$version" ]; then return; fi
  echo "windows: building GoogleTest $version for Windows into $qt_prefix"
  local work
  work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-googletest.XXXXXX")
  tmp_dirs+=("$work")
  mkdir -p build-windows
  local log=$repo/build-windows/googletest.log
  logged "$log" cmake -S /usr/src/googletest -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
  logged "$log" cmake --build "$work" --parallel "$jobs"
  logged "$log" cmake --install "$work"
  rm -rf "$work"
  rm -f "$qt_prefix"/.googletest-*
  touch "$qt_prefix/.googletest-$version"
}

# The Linux build's end-to-end checker, which checks the Windows program's
# plot against the Linux program's (build/ of the release preset). The preset
# switches the tests on again in a tree that scripts/run.sh configured
# without them; it rebuilds only what changed.
build_host_checker() {
  cmake --preset release -DBANDPASS_WERROR="$werror" >/dev/null
  cmake --build build --target e2e_checker --parallel "$jobs"
}

build_windows() {
  local multiarch launcher=()
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  # A tree that found its Qt elsewhere (another version, or another cache
  # folder) would keep that Qt's paths in its cache: it is configured afresh.
  local fresh=() found
  if [ -f build-windows/CMakeCache.txt ]; then
    found=$(sed -n 's/^Qt6_DIR:PATH=//p' build-windows/CMakeCache.txt)
    if [[ $found != "$qt_prefix"/* ]]; then
      echo "windows: build-windows/ was configured with the Qt in ${found:-(none)}; configuring it afresh"
      fresh=(--fresh)
    fi
  fi
  cmake --preset windows "${fresh[@]}" -DBANDPASS_WERROR="$werror" -DCMAKE_PREFIX_PATH="$qt_prefix" \
    -DBANDPASS_QT_DEBIAN_VERSION="$qt_version_full" \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" "${launcher[@]}"
  cmake --build build-windows --parallel "$jobs"
  echo "windows: built"
  ls -l build-windows/app/bandpass.exe build-windows/bandpass-*-setup.exe build-windows/bandpass-*-windows-x86_64.zip
}

# The test programs, the end-to-end test and the setup program's test, all
# under Wine, in a Wine prefix made for this run.
test_windows() {
  local prefix status=0
  [ -f build-windows/CTestTestfile.cmake ] ||
    { echo "windows: no tests in build-windows/ (bash scripts/windows.sh build makes them)" >&2; return 1; }
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-wine.XXXXXX")
  tmp_dirs+=("$prefix")
  wine_prefix=$prefix/wine
  export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # The prefix is made once up front, and its server kept running for the
  # whole suite: every test case starts a program, which then takes half a
  # second instead of several.
  logged build-windows/wineboot.log env DISPLAY= timeout 300 wineboot --init
  # wineboot's own server lingers a few seconds and would refuse a second
  # one; wait for it to end, then start the one that stays.
  logged build-windows/wineserver.log timeout 120 wineserver --wait
  logged build-windows/wineserver.log wineserver --persistent
  # The first program in a prefix starts Wine's own services, which then live
  # as long as the server. Started here, they hold none of ctest's pipes
  # open (a test's output would otherwise never end).
  logged build-windows/wine-services.log env DISPLAY= timeout 120 wine cmd /c exit </dev/null
  ctest --test-dir build-windows --output-on-failure -j "$jobs" || status=$?
  end_wine
  unset WINEPREFIX
  rm -rf "$prefix"
  return "$status"
}

# --- main --------------------------------------------------------------------
if [ "$what" != test ]; then
  install_packages
  build_qt
fi
if [ "$what" = build ] || [ "$what" = all ]; then
  build_googletest
  build_host_checker
  build_windows
fi
if [ "$what" = test ]; then
  # The checker is the one of the current source, also when build/ has been
  # rebuilt or reconfigured since the Windows build.
  build_host_checker
fi
if [ "$what" = test ] || [ "$what" = all ]; then
  test_windows
fi
