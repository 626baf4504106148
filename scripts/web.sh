#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds bandpass as a static web page with Qt for WebAssembly, on Debian:
#   1. installs emscripten, Node.js and the browsers the tests drive;
#   2. builds a static Qt for WebAssembly (qtbase only) from Debian's own
#      qt6-base source, of the same version as the machine's Qt, into a cache
#      folder outside the repository (kept while its version and options
#      match);
#   3. builds the page and the test programs in build-web/ and packs the
#      page into build-web/bandpass-web-<version>.zip;
#   4. runs the test programs under node and the page in headless Chromium
#      and Firefox ESR.
#
# Usage: bash scripts/web.sh [packages|qt|build|test|all|serve]   (default: all)
#   packages  step 1 only
#   qt     steps 1 and 2 only
#   build  steps 1 to 3
#   test   step 4 alone, on an existing build-web/
#   serve  serves the built page on 127.0.0.1 and prints its address
#
# BANDPASS_QT_WASM_CACHE chooses the cache folder; by default it is
# /var/cache/bandpass-qt-wasm when run as root, else
# ${XDG_CACHE_HOME:-~/.cache}/bandpass-qt-wasm.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
case "$what" in packages|qt|build|test|all|serve) ;; *) echo "usage: $0 [packages|qt|build|test|all|serve]" >&2; exit 2 ;; esac

# shellcheck source=lib/qt_source.sh
source scripts/lib/qt_source.sh
jobs=$(nproc)
# Under CI warnings are errors, in build-web/ and in build/ (as the other
# scripts have it, so build/ is not rebuilt for nothing).
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
cache=${BANDPASS_QT_WASM_CACHE:-$(bandpass_cache_dir bandpass-qt-wasm)}
# Set once the packages are there (dpkg-architecture is in dpkg-dev).
multiarch=

# Temporary folders and servers of this run, removed however it ends.
cleanup_paths=()
cleanup_pids=()
cleanup() {
  local pid
  for pid in "${cleanup_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if ((${#cleanup_paths[@]})); then rm -rf "${cleanup_paths[@]}"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- 1. packages -------------------------------------------------------------
install_packages() {
  bash scripts/setup.sh
  # xauth: Firefox's test runs in xvfb-run, which needs it (xvfb only
  # recommends it, and recommendations are not installed).
  local packages=(emscripten googletest libbenchmark-dev dpkg-dev xz-utils python3 zip unzip
                  fonts-liberation2 chromium firefox-esr xauth)
  # Some machines bring a Node.js of their own, with npm, that conflicts
  # with Debian's npm package: use the npm that is there.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
  local missing=() p
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then
    echo "web: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -q
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
  fi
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
# use, and nothing the program does not use: on Qt 6.4 (Debian 12), whose
# build with them is tested, also the shared list of unused parts; later
# versions (Debian 13's 6.8) keep those for now. The offscreen platform plugin
# is built too (Qt leaves it out for WebAssembly): the window tests run
# under node, where there is no page to draw on. From Qt 6.5 on, that plugin
# also needs the Unix event dispatcher back (Qt 6.4 still builds it for
# WebAssembly): the browser's own dispatcher fires timers only when the page
# returns to the browser, and the tests wait for the window in loops.
qt_configure_options=(
  -platform wasm-emscripten -static -release
  -nomake examples -nomake tests
  -no-dbus -no-icu -no-openssl
  -no-feature-sql -no-feature-network -no-feature-printsupport
  -no-feature-concurrent -no-feature-xml -no-feature-vulkan
  -no-gif -no-ico -no-libjpeg
  -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -qt-doubleconversion
)
qt_source_patches=
# The changes made to Qt's source, one line of one build file each, as
# FILE|THE LINE AS QT HAS IT|THE LINE AS BUILT HERE. build_qt makes them, and
# the page's notice lists them (cmake/Web.cmake), so this list is the one
# place that says what was changed.
qt_source_edits=()
qt_prefix=

build_qt() {
  # On a fresh machine Qt arrived only with install_packages.
  qt_read_version
  if [ -z "$qt_version_full" ]; then
    echo "web: qt6-base-dev is not installed" >&2
    exit 1
  fi
  qt_prefix=$cache/$qt_version_full
  qt_source_patches='offscreen plugin for wasm'
  qt_source_edits=('src/plugins/platforms/CMakeLists.txt|if(QT_FEATURE_freetype AND NOT ANDROID AND NOT WASM)|if(QT_FEATURE_freetype AND NOT ANDROID)')
  if dpkg --compare-versions "$qt_version_full" ge 6.5~; then
    qt_source_patches+=', Unix event dispatcher for wasm'
    # The one block of each library that holds the dispatcher.
    local lib
    for lib in corelib/Core gui/Gui; do
      qt_source_edits+=("src/${lib%/*}/CMakeLists.txt|qt_internal_extend_target(${lib#*/} CONDITION UNIX AND NOT WASM|qt_internal_extend_target(${lib#*/} CONDITION UNIX")
    done
  else
    # Less two that Qt uses here without checking that they are built: the
    # MIME database (the WebAssembly platform's drag and drop) and the file
    # system model (the OpenGL widgets' precompiled header includes every
    # Widgets header, and Widgets' own file system model header includes
    # Gui's).
    qt_add_lean_options mimetype filesystemmodel
  fi
  local stamp
  stamp=$(printf '%s\n' "${qt_configure_options[@]}" "$qt_source_patches" "$(emcc --version | head -1)")
  if [ -f "$qt_prefix/.complete" ] && [ "$(cat "$qt_prefix/.complete")" = "$stamp" ]; then
    echo "web: Qt $qt_version_full for WebAssembly found in $qt_prefix"
    return
  fi
  echo "web: building Qt $qt_version_full for WebAssembly into $qt_prefix"
  mkdir -p "$cache"
  local old
  for old in "$cache"/*; do
    if [ -f "$old/.complete" ] || [ "$old" = "$qt_prefix" ]; then rm -rf "$old"; fi
  done
  local work=$cache/build-$qt_version_full
  # A build cut short is taken up where it stopped if its options match.
  if [ ! -f "$work/.options" ] || [ "$(cat "$work/.options")" != "$stamp" ]; then
    rm -rf "$work"
    mkdir -p "$work"
    qt_source_unpack "$work"
    qt_edit_source "$work/src"
    mkdir -p "$work/build"
    (
      cd "$work/build"
      "$work/src/configure" -prefix "$qt_prefix" "${qt_configure_options[@]}" \
        -qt-host-path /usr -- -G Ninja -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake"
    )
    printf '%s\n' "$stamp" >"$work/.options"
  fi
  cmake --build "$work/build" --parallel "$jobs"
  cmake --install "$work/build" >/dev/null
  rm -rf "$work"
  printf '%s\n' "$stamp" >"$qt_prefix/.complete"
}

# Makes qt_source_edits in the Qt source folder $1: each line, matched whole,
# is replaced; a line not found stops the build.
qt_edit_source() {
  local edit file old new
  for edit in "${qt_source_edits[@]}"; do
    IFS='|' read -r file old new <<<"$edit"
    grep -qxF -- "$old" "$1/$file" ||
      { echo "web: no line '$old' in Qt's $file: cannot change it" >&2; exit 1; }
    awk -v old="$old" -v new="$new" '$0 == old { $0 = new } { print }' "$1/$file" >"$1/$file.edited"
    mv "$1/$file.edited" "$1/$file"
  done
}

# GoogleTest for WebAssembly, from Debian's own source of it (googletest),
# into the same cache folder.
build_googletest() {
  local version
  version=$(dpkg-query -W -f='${Version}' googletest)
  if [ -f "$qt_prefix/.googletest-$version" ]; then return; fi
  echo "web: building GoogleTest $version for WebAssembly into $qt_prefix"
  local work
  work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-googletest.XXXXXX")
  cleanup_paths+=("$work")
  cmake -S /usr/src/googletest -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$EMSDK/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON >/dev/null
  cmake --build "$work" --parallel "$jobs" >/dev/null
  cmake --install "$work" >/dev/null
  rm -f "$qt_prefix"/.googletest-*
  touch "$qt_prefix/.googletest-$version"
}

# Google Benchmark for WebAssembly, from Debian's own source of it
# (benchmark, the version of the machine's libbenchmark-dev), into the same
# cache folder.
build_benchmark() {
  local version
  version=$(dpkg-query -W -f='${Version}' libbenchmark-dev)
  if [ -f "$qt_prefix/.benchmark-$version" ]; then return; fi
  echo "web: building Google Benchmark $version for WebAssembly into $qt_prefix"
  local work
  work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-benchmark.XXXXXX")
  cleanup_paths+=("$work")
  debian_source_unpack benchmark "$version" "$work"
  cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$EMSDK/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_ENABLE_LTO=OFF \
    -DGIT_VERSION="$(echo "$version" | sed 's/^[0-9]*://; s/-[^-]*$//')" >"$work/configure.log" 2>&1 ||
    { tail -20 "$work/configure.log" >&2; echo "web: Google Benchmark did not configure" >&2; exit 1; }
  cmake --build "$work/build" --parallel "$jobs" >/dev/null
  cmake --install "$work/build" >/dev/null
  rm -f "$qt_prefix"/.benchmark-*
  touch "$qt_prefix/.benchmark-$version"
}

# The Linux build's end-to-end checker, which checks the page's plot against
# the Linux program's (build/ of the release preset, configured with its
# tests whatever configured it before).
build_host_checker() {
  cmake --preset release -DBANDPASS_WERROR="$werror" >/dev/null
  cmake --build build --target e2e_checker --parallel "$jobs"
}

# puppeteer-core, at the version package-lock.json pins, for the page's
# tests.
install_driver() {
  local driver=build-web/web-driver
  if [ -f "$driver/package-lock.json" ] && cmp -s tests/web/package-lock.json "$driver/package-lock.json" &&
    [ -d "$driver/node_modules/puppeteer-core" ]; then
    return
  fi
  rm -rf "$driver"
  mkdir -p "$driver"
  cp tests/web/package.json tests/web/package-lock.json "$driver/"
  (cd "$driver" && npm ci --ignore-scripts --no-audit --no-fund) ||
    { echo "web: npm could not install the browser driver (puppeteer-core)" >&2; exit 1; }
}

build_web() {
  cmake --preset web -DBANDPASS_WERROR="$werror" \
    -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$EMSDK/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake" \
    -DCMAKE_PREFIX_PATH="$qt_prefix" \
    -DBANDPASS_QT_SOURCE_VERSION="$qt_version_full" \
    -DBANDPASS_QT_SOURCE_EDITS="$(IFS=';'; echo "${qt_source_edits[*]}")" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake"
  cmake --build build-web --parallel "$jobs"
  echo "web: built"
  ls -l build-web/bandpass-web-*.zip
}

test_web() {
  if [ ! -f build-web/CTestTestfile.cmake ]; then
    echo "web: nothing built in build-web/; run scripts/web.sh build first" >&2
    exit 1
  fi
  export EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs
  ctest --test-dir build-web --output-on-failure -j "$jobs"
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
case "$what" in
  serve) serve_page ;;
  test) test_web ;;
  *)
    install_packages
    if [ "$what" = packages ]; then exit 0; fi
    multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    make_emsdk
    build_qt
    if [ "$what" = qt ]; then exit 0; fi
    build_googletest
    build_benchmark
    build_host_checker
    build_web
    install_driver
    if [ "$what" = all ]; then test_web; fi
    ;;
esac
