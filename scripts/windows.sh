#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds bandpass for 64-bit Windows on Debian and tests it under Wine:
#   1. installs the cross compiler, Wine and NSIS;
#   2. builds a static Qt for Windows from Debian's own qt6-base source, of
#      the same version as the machine's Qt, into a cache folder outside the
#      repository (scripts/lib/static_qt.sh: kept while its stamp matches);
#   3. cross-builds bandpass.exe (one file, no DLLs), the test programs, the
#      setup program and the portable zip in build-windows/;
#   4. runs the test programs, the end-to-end tests (at 100 %, at 200 % and
#      without fonts) and the installer test under Wine.
#
# Usage: bash scripts/windows.sh [qt|build|test|all]   (default: all)
#   qt     steps 1 and 2 only
#   build  steps 1 to 3
#   test   step 4 alone (on a fresh clone steps 1 to 3 first)
#
# Each step configures the trees it uses (build-windows/, and build/ for the
# Linux end-to-end checker) with the options it needs, whatever another
# script left there. Temporary folders and the Wine server of the test run
# are removed and ended however the script ends, Ctrl-C included.
#
# BANDPASS_QT_MINGW_CACHE chooses the cache folder; by default it is
# /var/cache/bandpass-qt-mingw when run as root, else
# ${XDG_CACHE_HOME:-~/.cache}/bandpass-qt-mingw. BANDPASS_QT_PREFIX names a
# static Qt for Windows of one's own to build with instead; with it,
# BANDPASS_QT_SOURCE says where that Qt's exact source is, for the notice
# (configuring fails without it).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
what=${1:-all}
case "$what" in qt|build|test|all) ;; *) echo "usage: $0 [qt|build|test|all]" >&2; exit 2 ;; esac

source scripts/lib/common.sh
source scripts/lib/static_qt.sh
target=windows
cache=${BANDPASS_QT_MINGW_CACHE:-$(bandpass_cache_dir bandpass-qt-mingw)}

# The Wine prefix this run made, whose server it ends (only that one: other
# prefixes' servers belong to others).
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
trap 'end_wine; common_cleanup' EXIT

# --- 1. packages -------------------------------------------------------------
install_packages() {
  bash scripts/setup.sh
  # The end-to-end and installer tests' X server, window manager and tools:
  # a test that skipped for want of one would fail the run.
  local packages=(mingw-w64 wine wine64 nsis zip unzip perl dpkg-dev xz-utils
                  python3 fonts-liberation
                  xvfb openbox xdotool x11-utils imagemagick python3-xlib)
  need_packages "${packages[@]}"
}

# --- 2. static Qt for Windows ------------------------------------------------
# The Qt source is the Debian source package of the very version installed on
# this machine, so that the host tools (moc, rcc, uic) match the libraries.
qt_compiler=x86_64-w64-mingw32-g++-posix qt_toolchain=cmake/mingw-w64-x86_64.cmake
# Qt Core, Gui, Widgets and Test, static, with Qt's own copies of the
# libraries they use. Debian's source leaves out wintab.h, hence no tablet
# events. Direct2D stays: without it Qt 6.4 leaves the DirectWrite font
# database out of Gui, which the Windows platform plugin still calls. Qt 6.4
# leaves out Direct2D's own platform plugin, a second copy of the Windows
# one, and the shared list of unused parts, less those that its Windows
# Vista style uses without checking that they are built (the tree, table and
# tab widgets). Later versions' styles use still others unchecked.
qt_configure_options=(
  -static -static-runtime -release
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-pkg-config -no-icu -no-openssl
  -no-feature-sql -no-feature-network -no-feature-printsupport
  -no-feature-concurrent -no-feature-xml -no-feature-vulkan
  -no-feature-tabletevent
  -no-gif -no-ico -no-libjpeg
  -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -qt-doubleconversion
)
qt_lean_keep=(tabbar tabwidget treeview tableview)
build_qt() {
  qt_read_version
  if dpkg --compare-versions "$qt_version_full" lt 6.5~; then qt_configure_options+=(-no-feature-direct2d1_1); fi
  qt_cmake_options=(-DCMAKE_TOOLCHAIN_FILE="$repo/$qt_toolchain"
                    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake")
  static_qt
}

build_windows() {
  local multiarch launcher=()
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  qt_configure_tree build-windows --preset windows -DBANDPASS_WERROR="$werror" "${cmake_werror[@]}" \
    -DCMAKE_PREFIX_PATH="$qt_prefix;$tools_prefix" -DBANDPASS_QT_DEBIAN_VERSION="$qt_version_full" \
    -DBANDPASS_QT_PREFIX="${BANDPASS_QT_PREFIX:-}" -DBANDPASS_QT_SOURCE="${BANDPASS_QT_SOURCE:-}" \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" "${launcher[@]}"
  cmake --build build-windows --parallel "$jobs"
  echo "windows: built"
  ls -l build-windows/app/bandpass.exe build-windows/bandpass-*-setup.exe build-windows/bandpass-*-windows-x86_64.zip
}

# The test programs, the end-to-end test and the setup program's test, all
# under Wine, in a Wine prefix made for this run.
test_windows() {
  local prefix status=0
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-wine.XXXXXX")
  cleanup_paths+=("$prefix")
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
  run_ctest --test-dir build-windows || status=$?
  end_wine
  unset WINEPREFIX
  rm -rf "$prefix"
  return "$status"
}

# --- main --------------------------------------------------------------------
if [ "$what" = test ] && [ ! -f build-windows/CTestTestfile.cmake ]; then
  echo "windows: nothing built in build-windows/ yet; building it first"
  what=all
fi
install_packages
if [ "$what" != test ]; then build_qt; fi
if [ "$what" = build ] || [ "$what" = all ]; then
  build_tool googletest "$(dpkg-query -W -f='${Version}' googletest)" /usr/src/googletest \
    -DCMAKE_TOOLCHAIN_FILE="$repo/$qt_toolchain" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
  # Another run may build its Qt meanwhile; this run's stays in use.
  qt_unlock_cache
  build_host_checker
  build_windows
fi
if [ "$what" = test ]; then
  # The checker is the one of the current source, also when build/ has been
  # rebuilt or reconfigured since the Windows build.
  build_host_checker
fi
if [ "$what" = test ] || [ "$what" = all ]; then
  qt_unlock_cache
  qt_release_prefix
  test_windows
fi
