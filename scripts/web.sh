#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds bandpass as a static web page with Qt for WebAssembly, on Debian:
#   1. installs emscripten, Node.js and the browsers the tests drive;
#   2. builds a static Qt for WebAssembly (qtbase only) from Debian's own
#      qt6-base source, of the same version as the machine's Qt, into a cache
#      folder outside the repository (scripts/lib/static_qt.sh: kept while
#      its stamp matches);
#   3. builds the page and the test programs in build-web/ and packs the
#      page into build-web/bandpass-web-<version>.zip;
#   4. runs the test programs under node and the page in headless Chromium
#      and Firefox ESR.
#
# Usage: bash scripts/web.sh [packages|qt|build|test|all|serve]   (default: all)
#   packages  step 1 only
#   qt     steps 1 and 2 only
#   build  steps 1 to 3
#   test   step 4 (with the packages, the Linux checker and the browser
#          driver it needs; on a fresh clone steps 1 to 3 first)
#   serve  serves the built page on 127.0.0.1 and prints its address
#
# BANDPASS_QT_WASM_CACHE chooses the cache folder; by default it is
# /var/cache/bandpass-qt-wasm when run as root, else
# ${XDG_CACHE_HOME:-~/.cache}/bandpass-qt-wasm. BANDPASS_QT_PREFIX names a Qt
# for WebAssembly of one's own to build the page with instead; with it,
# BANDPASS_QT_SOURCE says where that Qt's exact source is, for the page's
# notice (configuring fails without it).
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
case "$what" in packages|qt|build|test|all|serve) ;; *) echo "usage: $0 [packages|qt|build|test|all|serve]" >&2; exit 2 ;; esac

source scripts/lib/common.sh
source scripts/lib/static_qt.sh
target=web
cache=${BANDPASS_QT_WASM_CACHE:-$(bandpass_cache_dir bandpass-qt-wasm)}
# Set once the packages are there (dpkg-architecture is in dpkg-dev).
multiarch=

# --- 1. packages -------------------------------------------------------------
install_packages() {
  bash scripts/setup.sh
  # xauth: Firefox's and WebKit's tests run in xvfb-run, which needs it
  # (xvfb only recommends it, and recommendations are not installed).
  # webkit2gtk-driver: WebKitWebDriver, which drives WebKitGTK's
  # MiniBrowser (in libwebkit2gtk-4.1-0, which it depends on).
  # python3-fonttools and fonts-dejavu-core: the page's faces are cut from
  # the program's and DejaVu's (packaging/web/subset_fonts.py).
  local packages=(emscripten googletest libbenchmark-dev dpkg-dev xz-utils python3 zip unzip
                  python3-fonttools fonts-dejavu-core
                  fonts-liberation2 chromium firefox-esr xvfb xauth webkit2gtk-driver)
  # Some machines bring a Node.js of their own, with npm, that conflicts
  # with Debian's npm package: use the npm that is there.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
  need_packages "${packages[@]}"
}

# Qt's WebAssembly toolchain file expects an emsdk folder. A small one
# serves: its .emscripten names the emscripten root inside it, and that root
# links to Debian's emscripten and its tools.
make_emsdk() {
  local emsdk=$cache/emsdk root
  root=$emsdk/upstream/emscripten
  rm -rf "$emsdk"
  mkdir -p "$root"
  local f
  for f in /usr/share/emscripten/*; do ln -s "$f" "$root/"; done
  for f in emcc em++ emar emranlib emcmake emconfigure emmake em-config emrun emsize; do
    if [ -e "/usr/bin/$f" ]; then ln -sf "/usr/bin/$f" "$root/$f"; fi
  done
  printf "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'\n" >"$emsdk/.emscripten"
  export EMSDK=$emsdk EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
}

# --- 2. static Qt for WebAssembly ---------------------------------------------
# Core, Gui, Widgets and Test, with Qt's own copies of the libraries they
# use, and nothing the program does not use. The patches build the offscreen
# platform too, for the window tests under node. Of the shared list of
# unused parts Qt 6.4 uses two here without checking that they are built:
# the MIME database (the WebAssembly platform's drag and drop) and the file
# system model (the OpenGL widgets' precompiled header includes every
# Widgets header, and Widgets' own file system model header includes Gui's).
qt_configure_options=(
  -platform wasm-emscripten -static -release
  -nomake examples -nomake tests
  -no-dbus -no-icu -no-openssl
  -no-feature-sql -no-feature-network -no-feature-printsupport
  -no-feature-concurrent -no-feature-xml -no-feature-vulkan
  -no-gif -no-ico -no-libjpeg
  -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -qt-doubleconversion
)
emscripten_toolchain=$cache/emsdk/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake
qt_compiler=emcc qt_toolchain=$emscripten_toolchain
qt_lean_keep=(mimetype filesystemmodel)

# puppeteer-core, at the version package-lock.json pins, for the page's
# tests; the stamp, written once npm ci succeeded, tells a whole install.
install_driver() {
  local driver=build-web/web-driver
  if cmp -s tests/web/package-lock.json "$driver/installed-lock.json"; then return; fi
  rm -rf "$driver"
  mkdir -p "$driver"
  cp tests/web/package.json tests/web/package-lock.json "$driver/"
  (cd "$driver" && npm ci --ignore-scripts --no-audit --no-fund) ||
    { echo "web: npm could not install the browser driver (puppeteer-core)" >&2; exit 1; }
  cp tests/web/package-lock.json "$driver/installed-lock.json"
}

build_web() {
  qt_configure_tree build-web --preset web -DBANDPASS_WERROR="$werror" "${cmake_werror[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$emscripten_toolchain" \
    -DCMAKE_PREFIX_PATH="$qt_prefix;$tools_prefix" \
    -DBANDPASS_QT_SOURCE_VERSION="$qt_version_full" \
    -DBANDPASS_QT_PATCHES="$(IFS=';'; echo "${qt_patches[*]/#/$PWD/}")" \
    -DBANDPASS_QT_PREFIX="${BANDPASS_QT_PREFIX:-}" -DBANDPASS_QT_SOURCE="${BANDPASS_QT_SOURCE:-}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake"
  cmake --build build-web --parallel "$jobs"
  echo "web: built"
  ls -l build-web/bandpass-web-*.zip
}

test_web() {
  export EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
  run_ctest --test-dir build-web
}

# Serves build-web/page on the loopback until Ctrl-C.
serve_page() {
  if [ ! -f build-web/page/index.html ]; then
    echo "web: no page in build-web/page; run scripts/web.sh build first" >&2
    exit 1
  fi
  local port=${BANDPASS_WEB_PORT:-8080}
  # Python's server sends bandpass.wasm as application/wasm. Browsers run a
  # service worker, which keeps the page for offline use, only over HTTPS or
  # from localhost, as here.
  echo "web: serving build-web/page at http://127.0.0.1:$port/ (Ctrl-C ends)"
  exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build-web/page "$port"
}

# --- main --------------------------------------------------------------------
if [ "$what" = test ] && [ ! -f build-web/CTestTestfile.cmake ]; then
  echo "web: nothing built in build-web/ yet; building it first"
  what=all
fi
case "$what" in
  serve) serve_page ;;
  test)
    # What the tests use besides the build: the packages, the Linux
    # checker of the current source and the browser driver.
    install_packages
    build_host_checker
    install_driver
    test_web
    ;;
  *)
    install_packages
    if [ "$what" = packages ]; then exit 0; fi
    multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    qt_lock_cache
    make_emsdk
    qt_cmake_options=(-DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake")
    static_qt
    if [ "$what" = qt ]; then exit 0; fi
    # GoogleTest and Google Benchmark, from Debian's own sources of the
    # machine's versions.
    build_tool googletest "$(dpkg-query -W -f='${Version}' googletest)" /usr/src/googletest \
      -DCMAKE_TOOLCHAIN_FILE="$emscripten_toolchain" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON
    version=$(dpkg-query -W -f='${Version}' libbenchmark-dev)
    build_tool benchmark "$version" debian -DCMAKE_TOOLCHAIN_FILE="$emscripten_toolchain" \
      -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
      -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_ENABLE_LTO=OFF \
      -DGIT_VERSION="$(echo "$version" | sed 's/^[0-9]*://; s/-[^-]*$//')"
    # Another run may build its Qt meanwhile; this run's stays in use.
    qt_unlock_cache
    build_host_checker
    build_web
    install_driver
    qt_release_prefix
    if [ "$what" = all ]; then test_web; fi
    ;;
esac
