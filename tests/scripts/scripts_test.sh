#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The build scripts' own behaviour, on stubs: no Qt is built and no real
# cache folder is touched (every cache is a folder of this run, and Qt's
# build is replaced by a stub through BANDPASS_QT_BUILD_STUB).
#
# Usage: tests/scripts/scripts_test.sh [CASE...]   (default: every case; the
# cases are the functions named case_*). .ci/run's scripts stage runs them
# all: they install what the cross builds need, so the Linux suite does not.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-scripts-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# Caches of this run only, and a Qt build of stub steps (unpack, configure,
# build, install), each noted as "STEP PID" in $work/stub.log. With
# STUB_WAIT, a folder, its build first makes STUB_WAIT/started and waits
# until STUB_WAIT/release is there (300 s at most, or until the folder
# goes). STUB_FAIL=STEP makes that step fail; a
# failed install leaves half of its files in the prefix.
export BANDPASS_QT_WASM_CACHE=$work/wasm BANDPASS_QT_MINGW_CACHE=$work/mingw
export BANDPASS_QT_SOURCE_CACHE=$work/source BANDPASS_QT_BUILD_STUB=$work/stub
export STUB_LOG=$work/stub.log STUB_AWAIT=$work/await-release
# What a stub held by STUB_WAIT does: marks it started and waits for the
# release.
cat >"$STUB_AWAIT" <<'EOF'
#!/bin/sh
touch "$STUB_WAIT/started"
i=0
until [ -e "$STUB_WAIT/release" ]; do
  i=$((i + 1))
  if [ "$i" -gt 3000 ] || [ ! -d "$STUB_WAIT" ]; then exit 1; fi
  sleep 0.1
done
EOF
chmod +x "$STUB_AWAIT"
cat >"$work/stub" <<'EOF'
#!/bin/sh
step=$1 work=$2 prefix=$3
echo "$step $$" >>"$STUB_LOG"
case "$step" in
  unpack) mkdir -p "$work/src" ;;
  configure) mkdir -p "$work/build" ;;
  build)
    if [ -n "${STUB_WAIT:-}" ]; then "$STUB_AWAIT" || exit 1; fi
    ;;
  install)
    mkdir -p "$prefix/lib"
    echo core >"$prefix/lib/libQt6Core.a"
    if [ "${STUB_FAIL:-}" = install ]; then exit 1; fi
    echo gui >"$prefix/lib/libQt6Gui.a"
    ;;
esac
if [ "${STUB_FAIL:-}" = "$step" ]; then exit 1; fi
EOF
chmod +x "$work/stub"
touch "$work/stub.log"
stub_runs() { grep -c '^build ' "$work/stub.log" || :; }
stub_steps() { grep -c "^$1 " "$work/stub.log" || :; }
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || :)

# Polls COMMAND... until it succeeds, for at most 300 s; fails at once if
# the process PID ended first. WHAT names the awaited event, OUT the file
# of that process's output, shown on failure.
await() {
  local what=$1 pid=$2 out=$3 i
  shift 3
  for ((i = 0; i < 3000; i++)); do
    "$@" && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      "$@" && return 0
      fail "$what: the run ended first: $(cat "$out")"
    fi
    sleep 0.1
  done
  fail "$what: not within 300 s: $(cat "$out")"
}

# A test that exits 77 is a skip to ctest; it fails the run, under CI and
# elsewhere, as a browser test without its browser must.
case_skip_fails() {
  mkdir -p "$work/tree"
  cat >"$work/tree/CTestTestfile.cmake" <<'EOF'
add_test(web_page_stub "sh" "-c" "exit 77")
set_tests_properties(web_page_stub PROPERTIES SKIP_RETURN_CODE 77)
EOF
  # shellcheck disable=SC2016  # expanded by the inner shell
  local run='source scripts/lib/common.sh; run_ctest --test-dir "$1"'
  local ci
  for ci in "env -u CI" "env CI=true"; do
    if $ci bash -c "$run" bash "$work/tree" >"$work/out" 2>&1; then fail "a skip passes ($ci)"; fi
    grep -q 'skipped, which fails the run' "$work/out" || fail "no word of the skip ($ci): $(cat "$work/out")"
  done
  mkdir -p "$work/empty"
  : >"$work/empty/CTestTestfile.cmake"
  if env -u CI bash -c "$run" bash "$work/empty" >/dev/null 2>&1; then fail "no tests at all passes"; fi
}

# need_packages tries apt-get update again while another apt run holds the
# package lists' lock, a bounded number of times, and not on other errors.
# The fake apt-get fails its first FAILS updates with MESSAGE.
case_apt_update_waits_for_the_lists_lock() {
  mkdir -p "$work/fake-apt"
  cat >"$work/fake-apt/apt-get" <<'EOF'
#!/bin/sh
for a; do last=$a; done
echo "$last" >>"$APT_LOG"
if [ "$last" = update ] && [ "$(grep -c '^update$' "$APT_LOG")" -le "$FAILS" ]; then
  echo "$MESSAGE" >&2
  exit 100
fi
EOF
  chmod +x "$work/fake-apt/apt-get"
  # shellcheck disable=SC2016  # expanded by the inner shell
  local run='set -euo pipefail; source scripts/lib/common.sh
    sudo=() apt_update_tries=3 apt_update_pause=0; need_packages bandpass-no-such-package'
  local lock='E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)'
  local row fails message ok updates installs status
  for row in "0|-|0|1|1" "2|$lock|0|3|1" "3|$lock|1|3|0" "1|E: The repository is not signed.|1|1|0"; do
    IFS='|' read -r fails message ok updates installs <<<"$row"
    : >"$work/apt.log"
    status=0
    APT_LOG=$work/apt.log FAILS=$fails MESSAGE=$message PATH=$work/fake-apt:$PATH \
      bash -c "$run" >"$work/out" 2>&1 || status=$?
    if { [ "$ok" = 0 ] && ((status)); } || { [ "$ok" = 1 ] && ((!status)); }; then
      fail "$row: status $status: $(cat "$work/out")"
    fi
    [ "$(grep -c '^update$' "$work/apt.log")" = "$updates" ] || fail "$row: updates: $(cat "$work/apt.log")"
    [ "$(grep -c '^bandpass-no-such-package$' "$work/apt.log")" = "$installs" ] ||
      fail "$row: installs: $(cat "$work/apt.log")"
  done
}

# The install too is tried again while another apt run holds the downloaded
# archives' lock, which apt's dpkg timeout does not cover: the fake apt-get
# fails its first FAILS installs so.
case_apt_install_waits_for_the_archives_lock() {
  mkdir -p "$work/fake-apt"
  cat >"$work/fake-apt/apt-get" <<'EOF'
#!/bin/sh
for a; do last=$a; done
echo "$last" >>"$APT_LOG"
if [ "$last" != update ] && [ "$(grep -vc '^update$' "$APT_LOG")" -le "$FAILS" ]; then
  echo "E: Could not get lock /var/cache/apt/archives/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
EOF
  chmod +x "$work/fake-apt/apt-get"
  # shellcheck disable=SC2016  # expanded by the inner shell
  local run='set -euo pipefail; source scripts/lib/common.sh
    sudo=() apt_update_tries=3 apt_update_pause=0; need_packages bandpass-no-such-package'
  local row fails ok installs status
  for row in "2|0|3" "3|1|3"; do
    IFS='|' read -r fails ok installs <<<"$row"
    : >"$work/apt.log"
    status=0
    APT_LOG=$work/apt.log FAILS=$fails PATH=$work/fake-apt:$PATH bash -c "$run" >"$work/out" 2>&1 || status=$?
    if { [ "$ok" = 0 ] && ((status)); } || { [ "$ok" = 1 ] && ((!status)); }; then
      fail "$row: status $status: $(cat "$work/out")"
    fi
    [ "$(grep -c '^bandpass-no-such-package$' "$work/apt.log")" = "$installs" ] ||
      fail "$row: installs: $(cat "$work/apt.log")"
  done
}

# The scripts run as many jobs as the CPUs the process may keep busy: fewer
# than nproc says where the cgroup's quota allows less.
case_jobs_follow_the_cpu_quota() {
  # shellcheck disable=SC2016  # expanded by the inner shell
  local run='source scripts/lib/common.sh; echo "$jobs"' row quota want
  local cpus
  cpus=$(nproc)
  for row in "max 100000|$cpus" "100000 100000|1" "50000 100000|1" "150000 100000|$((cpus < 2 ? cpus : 2))" \
    "6400000 100000|$cpus"; do
    IFS='|' read -r quota want <<<"$row"
    echo "$quota" >"$work/cpu.max"
    [ "$(BANDPASS_CPU_MAX=$work/cpu.max bash -c "$run")" = "$want" ] || fail "cpu.max $quota: not $want jobs"
  done
}

# A user without sudo (Debian installed with a root password has none) is
# told what to do instead, not "sudo: command not found". Run as nobody,
# with a PATH that holds only what the script needs.
case_no_sudo_says_what_to_do() {
  local bin=$work/no-sudo-bin tool
  mkdir -p "$bin"
  for tool in bash dpkg-query grep id nproc basename mktemp cat rm sed; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
  done
  chmod 755 "$work"
  # shellcheck disable=SC2016  # expanded by the inner shell
  local run='source scripts/lib/common.sh; need_packages bandpass-no-such-package'
  if runuser -u nobody -- env -i PATH="$bin" HOME=/ TMPDIR="$work" bash -c "$run" >"$work/out" 2>&1; then
    fail "need_packages passed without sudo: $(cat "$work/out")"
  fi
  grep -q 'has no sudo' "$work/out" || fail "no word of the missing sudo: $(cat "$work/out")"
  grep -q 'su -' "$work/out" || fail "no word of what to do: $(cat "$work/out")"
  if grep -q 'command not found' "$work/out"; then fail "the shell's own message: $(cat "$work/out")"; fi
}

# setup.sh finds the Italian locale however long the list of locales is:
# under pipefail, grep's early exit in a pipe could end locale with SIGPIPE
# and make a needless locale-gen run. The fake locale lists it first, then
# many more; the fake locale-gen notes that it ran.
case_setup_finds_the_locale_in_a_long_list() {
  mkdir -p "$work/fake-locale"
  cat >"$work/fake-locale/locale" <<'EOF'
#!/bin/sh
echo it_IT.utf8
i=0
while [ "$i" -lt 20000 ]; do echo "xx_XX.utf8 $i"; i=$((i + 1)); done
EOF
  printf '#!/bin/sh\necho ran >>"%s"\n' "$work/locale-gen.log" >"$work/fake-locale/locale-gen"
  chmod +x "$work/fake-locale/locale" "$work/fake-locale/locale-gen"
  PATH=$work/fake-locale:$PATH bash scripts/setup.sh test >"$work/out" 2>&1 || fail "setup.sh: $(tail -5 "$work/out")"
  [ ! -e "$work/locale-gen.log" ] || fail "locale-gen ran although the locale is there: $(cat "$work/out")"
}

# libFuzzer takes 0 for no limit: refused, as is any other time that is not
# a whole number of seconds above 0, before anything is built.
case_fuzz_seconds_refused() {
  local seconds
  for seconds in 0 -5 1.5 abc; do
    if timeout 20 bash scripts/fuzz.sh "$seconds" >"$work/out" 2>&1; then fail "fuzz.sh '$seconds' ran"; fi
    grep -q 'above 0' "$work/out" || fail "fuzz.sh '$seconds': $(tail -3 "$work/out")"
    if FUZZ_SECONDS=$seconds timeout 20 bash .ci/run fuzz >"$work/out" 2>&1; then fail "FUZZ_SECONDS='$seconds' ran"; fi
    grep -q 'FUZZ_SECONDS' "$work/out" || fail "FUZZ_SECONDS='$seconds': $(tail -3 "$work/out")"
  done
}

# Two runs on one empty cache: while the first builds Qt (its stub build
# holds until the test releases it) the second waits, then finds that Qt.
case_two_runs_take_turns() {
  mkdir -p "$work/turn"
  STUB_WAIT=$work/turn bash scripts/web.sh qt >"$work/a" 2>&1 &
  local a=$! b
  await "the first run's Qt build to start" "$a" "$work/a" test -e "$work/turn/started"
  bash scripts/web.sh qt >"$work/b" 2>&1 &
  b=$!
  await "the second run to wait for the first" "$b" "$work/b" grep -qs 'waiting for another run' "$work/b"
  [ "$(stub_runs)" = 1 ] || fail "the second run built Qt beside the first: $(cat "$work/b")"
  # It names what holds the lock: the first run's build among them.
  local builder
  builder=$(sed -n 's/^build //p' "$work/stub.log")
  grep -q "held by .*\b$builder (" "$work/b" || fail "the second run did not name the build $builder: $(cat "$work/b")"
  touch "$work/turn/release"
  wait "$a" || fail "the first run failed: $(cat "$work/a")"
  wait "$b" || fail "the second run failed: $(cat "$work/b")"
  grep -q 'found in' "$work/b" || fail "the second run did not find the first one's Qt: $(cat "$work/b")"
  [ "$(stub_runs)" = 1 ] || fail "Qt was built $(stub_runs) times: $(cat "$work/stub.log")"
}

# A Qt build that fails at a step leaves no complete Qt. The next run takes
# a failed build or install up without unpacking again (a failed configure,
# or a new compiler, starts afresh), and starts its install in an empty
# prefix: no file of before survives there.
case_cut_short_build_is_taken_up() {
  [ -n "$qt_version" ] || fail "qt6-base-dev is not installed"
  mkdir -p "$work/fake-emcc"
  # shellcheck disable=SC2016  # expanded by the fake emcc
  printf '#!/bin/sh\necho "emcc ${EMCC_VERSION:-1}"\n' >"$work/fake-emcc/emcc"
  chmod +x "$work/fake-emcc/emcc"
  local prefix row step compiler unpacks left planted
  for row in "configure 1 2" "build 1 1" "install 1 1" "install 2 2"; do
    read -r step compiler unpacks <<<"$row"
    rm -rf "$work/wasm"
    : >"$work/stub.log"
    if STUB_FAIL=$step PATH=$work/fake-emcc:$PATH bash scripts/web.sh qt >"$work/out" 2>&1; then
      fail "$row: a failed $step passed"
    fi
    [ -z "$(find "$work/wasm" -name .complete)" ] || fail "$row: the $step failed, yet a Qt is marked complete"
    # A file in each prefix a run cut short left, or in a leftover one.
    planted=0
    for left in "$work/wasm/$qt_version"-*; do
      if [ -d "$left" ]; then touch "$left/stale" && planted=1; fi
    done
    if ((planted == 0)); then mkdir -p "$work/wasm/$qt_version-left" && touch "$work/wasm/$qt_version-left/stale"; fi
    EMCC_VERSION=$compiler PATH=$work/fake-emcc:$PATH bash scripts/web.sh qt >"$work/out" 2>&1 ||
      fail "$row: the run after a failed $step: $(tail -5 "$work/out")"
    prefix=$(find "$work/wasm" -mindepth 2 -maxdepth 2 -name .complete -printf '%h\n')
    [ "$(echo "$prefix" | grep -c .)" = 1 ] || fail "$row: the run after a failed $step left no one complete Qt"
    [ -f "$prefix/lib/libQt6Gui.a" ] || fail "$row: the install was not done again"
    [ -z "$(find "$work/wasm" -name stale)" ] || fail "$row: a file of before the failed $step stayed in the cache"
    [ -z "$(find "$work/wasm" -mindepth 1 -maxdepth 1 -name 'build-*')" ] || fail "$row: the work tree was kept"
    [ "$(stub_steps unpack)" = "$unpacks" ] ||
      fail "$row: unpacked $(stub_steps unpack) times, not $unpacks: $(cat "$work/stub.log")"
  done
}

# A run stopped (SIGKILL) right after its Qt is installed and the work tree
# removed: the next run finds that Qt and builds nothing.
case_stop_after_the_install_costs_no_rebuild() {
  cat >"$work/stop.bash" <<'EOF'
rm() {
  local last=${!#} had=
  if [[ $last == "$BANDPASS_QT_WASM_CACHE"/build-* ]] && [ -d "$last" ]; then had=1; fi
  command rm "$@" || return
  if [ -n "$had" ]; then kill -KILL $$; fi
}
EOF
  if { BASH_ENV=$work/stop.bash bash scripts/web.sh qt >"$work/out" 2>&1; } 2>/dev/null; then
    fail "the run was not stopped: $(cat "$work/out")"
  fi
  [ "$(stub_steps install)" = 1 ] || fail "the run was stopped before its install: $(cat "$work/out")"
  bash scripts/web.sh qt >"$work/out" 2>&1 || fail "the run after the stop: $(tail -5 "$work/out")"
  grep -q 'found in' "$work/out" || fail "the run after the stop did not find the Qt: $(cat "$work/out")"
  [ "$(stub_runs)" = 1 ] || fail "Qt was built $(stub_runs) times"
}

# The stamp: the same for the same inputs, another for a changed patch or
# compiler; the cache keeps the Qts of the two stamps used last.
case_stamp_follows_what_shapes_the_build() {
  mkdir -p "$work/patches"
  cp scripts/patches/qt6-base/*.patch "$work/patches/"
  cat >"$work/cc" <<'EOF'
#!/bin/sh
echo "cc ${CC_VERSION:-1}"
EOF
  chmod +x "$work/cc"
  # The packages' versions, from a dpkg-query that reads them in
  # $work/versions ("PACKAGE VERSION" lines) and knows emscripten's
  # dependencies.
  mkdir -p "$work/fake-dpkg"
  cat >"$work/fake-dpkg/dpkg-query" <<EOF
#!/bin/sh
case "\$2" in
  *Depends*) echo 'binaryen, clang-14 (>= 1:14), lld-14 | lld, llvm-14, nodejs (>= 12), python3:any' ;;
  *Version*) sed -n "s/^\$3 //p" "$work/versions" | grep . && exit 0
    echo "dpkg-query: no packages found matching \$3" >&2; exit 1 ;;
esac
EOF
  chmod +x "$work/fake-dpkg/dpkg-query"
  local packages=(emscripten binaryen clang-14 lld-14 llvm-14
                  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev g++-mingw-w64-x86-64-posix)
  printf '%s 1.0\n' "${packages[@]}" >"$work/versions"
  # shellcheck disable=SC2016  # expanded by the inner shell
  local stamp='set -euo pipefail; PATH=${3:+$3:}$PATH
    source scripts/lib/common.sh; source scripts/lib/static_qt.sh
    target=${STAMP_TARGET:-web} qt_version_full=6.8.2 qt_patch_dir=$1 qt_compiler=$2
    qt_toolchain=cmake/Web.cmake qt_configure_options=(-static)
    qt_cmake_options=(-DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/Web.cmake
                      -DQT_HOST_PATH_CMAKE_DIR=${STAMP_CMAKE_DIR:-/usr/lib/x/cmake})
    qt_select_patches; qt_make_stamp'
  local p target before after
  for target in web windows; do
    before=$(STAMP_TARGET=$target bash -c "$stamp" bash "$work/patches" "$work/cc" "$work/fake-dpkg")
    after=$(STAMP_TARGET=$target STAMP_CMAKE_DIR=/usr/lib/y/cmake bash -c "$stamp" bash "$work/patches" \
      "$work/cc" "$work/fake-dpkg")
    [ "$after" != "$before" ] || fail "$target: another CMake option keeps the stamp"
    # No package at all: a stamp still, and no word of the missing ones.
    : >"$work/versions"
    after=$(STAMP_TARGET=$target bash -c "$stamp" bash "$work/patches" "$work/cc" "$work/fake-dpkg" \
      2>"$work/err") || fail "$target: no stamp without the packages: $(cat "$work/err")"
    if [ -z "$after" ] || [ -s "$work/err" ]; then fail "$target without the packages: '$after' $(cat "$work/err")"; fi
    printf '%s 1.0\n' "${packages[@]}" >"$work/versions"
  done
  for p in "web emscripten" "web binaryen" "web clang-14" "web lld-14" "web llvm-14" \
    "windows binutils-mingw-w64-x86-64" "windows mingw-w64-x86-64-dev" "windows g++-mingw-w64-x86-64-posix"; do
    read -r target p <<<"$p"
    before=$(STAMP_TARGET=$target bash -c "$stamp" bash "$work/patches" "$work/cc" "$work/fake-dpkg")
    sed -i "s/^$p .*/$p 2.0/" "$work/versions"
    after=$(STAMP_TARGET=$target bash -c "$stamp" bash "$work/patches" "$work/cc" "$work/fake-dpkg")
    printf '%s 1.0\n' "${packages[@]}" >"$work/versions"
    [ "$after" != "$before" ] || fail "$target: another version of $p keeps the stamp"
  done
  local first again patched compiler
  first=$(bash -c "$stamp" bash "$work/patches" "$work/cc")
  again=$(bash -c "$stamp" bash "$work/patches" "$work/cc")
  if [ -z "$first" ] || [ "$first" != "$again" ]; then fail "the stamp is not steady: '$first', '$again'"; fi
  # Another clone of the tree, elsewhere, whose options name its own files.
  local elsewhere
  mkdir -p "$work/elsewhere"
  cp -r scripts cmake "$work/elsewhere/"
  elsewhere=$(cd "$work/elsewhere" && bash -c "$stamp" bash "$work/patches" "$work/cc")
  [ "$elsewhere" = "$first" ] || fail "a clone in another folder gets another stamp"
  compiler=$(CC_VERSION=2 bash -c "$stamp" bash "$work/patches" "$work/cc")
  [ "$compiler" != "$first" ] || fail "another compiler version keeps the stamp"
  sed -i 's/NOT ANDROID)$/NOT ANDROID AND NOT IOS)/' "$work/patches/offscreen-platform-for-wasm.patch"
  patched=$(bash -c "$stamp" bash "$work/patches" "$work/cc")
  [ "$patched" != "$first" ] || fail "a changed patch keeps the stamp"
  # In a cache: the Qts of the two stamps used last stay, others go, unless
  # a run holds one in use.
  bash scripts/web.sh qt >/dev/null
  local prefix holder
  prefix=$(find "$work/wasm" -mindepth 1 -maxdepth 1 -name '[0-9]*')
  if [ "$(echo "$prefix" | wc -l)" != 1 ] || [ ! -f "$prefix/.complete" ]; then fail "no one Qt in the cache: $prefix"; fi
  mkdir -p "$work/wasm/6.0-other" "$work/wasm/5.15-old"
  echo other >"$work/wasm/6.0-other/.complete"
  echo old >"$work/wasm/5.15-old/.complete"
  touch -d '1 hour ago' "$work/wasm/6.0-other/.complete"
  touch -d '2 hours ago' "$work/wasm/5.15-old/.complete"
  (exec 6>>"$work/wasm/5.15-old/.in-use" && flock -s 6 && sleep 300) &
  holder=$!
  bash scripts/web.sh qt >"$work/out" 2>&1 || fail "web.sh qt: $(cat "$work/out")"
  [ "$(stub_runs)" = 1 ] || fail "the Qt of the same stamp was built again"
  [ -d "$work/wasm/6.0-other" ] || fail "the Qt of the stamp used before was removed"
  [ -d "$work/wasm/5.15-old" ] || fail "a Qt another run holds in use was removed"
  kill "$holder"
  { wait "$holder"; } 2>/dev/null || :
  bash scripts/web.sh qt >/dev/null
  [ ! -e "$work/wasm/5.15-old" ] || fail "a third Qt, used before the last two and held by none, was kept"
  # A cache of the version's name alone, as runs before the stamps' names
  # left it, is used as it is.
  mv "$prefix" "$work/wasm/$qt_version"
  bash scripts/web.sh qt >/dev/null
  [ "$(stub_runs)" = 1 ] || fail "the Qt at the version's name was built again"
  # Another stamp is built beside it, which stays; the older other goes.
  echo stale-stamp >"$work/wasm/$qt_version/.complete"
  bash scripts/web.sh qt >/dev/null
  [ "$(stub_runs)" = 2 ] || fail "no Qt was built for a new stamp"
  [ -d "$work/wasm/$qt_version" ] || fail "the Qt of the stamp used before was removed"
  [ ! -e "$work/wasm/6.0-other" ] || fail "a Qt used before the last two was kept"
  [ "$(find "$work/wasm" -mindepth 1 -maxdepth 1 -name '[0-9]*' | wc -l)" = 2 ] ||
    fail "not two Qts in the cache: $(ls "$work/wasm")"
}

# Two runs take turns at building Qt, not at building the program: a run
# that finds its Qt goes on while another builds its program (on a stub of
# cmake that holds the program's build of build-windows).
case_lock_covers_only_the_qt_build() {
  local bin=$work/cmake-bin a
  mkdir -p "$bin" "$work/held"
  cat >"$bin/cmake" <<'STUB'
#!/bin/sh
case " $* " in
  *" --build build-windows "*) exec "$STUB_AWAIT" ;;
esac
exit 0
STUB
  chmod +x "$bin/cmake"
  # The first run in a copy of the scripts, so that its program trees are
  # not the checkout's.
  mkdir -p "$work/copy"
  cp -a scripts cmake "$work/copy/"
  bash scripts/windows.sh qt >/dev/null
  PATH="$bin:$PATH" STUB_WAIT=$work/held bash "$work/copy/scripts/windows.sh" build >"$work/a" 2>&1 &
  a=$!
  await "the first run's program build" "$a" "$work/a" test -e "$work/held/started"
  timeout 120 bash scripts/windows.sh qt >"$work/out" 2>&1 ||
    fail "a run waited for the lock while another built its program: $(cat "$work/out")"
  grep -q 'found in' "$work/out" || fail "the second run did not find the Qt: $(cat "$work/out")"
  touch "$work/held/release"
  { wait "$a"; } 2>/dev/null || :
}

# A .ci/run ended by SIGKILL takes its background Qt build with it.
case_sigkill_leaves_no_background_build() {
  # The build waits for a release that never comes: only the end of
  # .ci/run can end it.
  mkdir "$work/never"
  STUB_WAIT=$work/never setsid bash .ci/run web >"$work/ci" 2>&1 &
  local ci=$! i
  # At the lowest priority on a busy machine its start may take minutes.
  for ((i = 0; i < 300; i++)); do
    [ -e "$work/never/started" ] && break
    sleep 1
  done
  [ -e "$work/never/started" ] || fail "the background build did not start: $(cat "$work/ci" "$work/stub.log")"
  local stub
  stub=$(sed -n 's/^build //p' "$work/stub.log")
  kill -KILL "$ci"
  { wait "$ci"; } 2>/dev/null || :
  for ((i = 0; i < 15; i++)); do
    kill -0 "$stub" 2>/dev/null || return 0
    sleep 1
  done
  kill -KILL "$stub" 2>/dev/null || :
  fail "the background build outlived .ci/run by 15 s"
}

# A Qt of the user's own is used as given: no build, no stamp, and never
# deleted; a folder without a Qt is refused.
case_own_qt_prefix() {
  local own=$work/own-qt script
  mkdir -p "$own/lib/cmake/Qt6"
  touch "$own/lib/cmake/Qt6/Qt6Config.cmake" "$own/mine"
  for script in web windows; do
    BANDPASS_QT_PREFIX=$own bash "scripts/$script.sh" qt >"$work/out" 2>&1 ||
      fail "$script.sh: $(tail -5 "$work/out")"
    grep -q "using the Qt in $own as given" "$work/out" || fail "$script.sh did not take $own: $(cat "$work/out")"
    if [ ! -f "$own/mine" ] || [ -e "$own/.complete" ]; then fail "$script.sh changed $own"; fi
    if BANDPASS_QT_PREFIX=$work/none bash "scripts/$script.sh" qt >"$work/out" 2>&1; then
      fail "$script.sh took a folder without a Qt"
    fi
  done
  [ "$(stub_runs)" = 0 ] || fail "a Qt was built beside the user's own"
}

# debian13_check.sh and the bind mounts below its root, on stubs of mount,
# umount and chroot that keep a mount table of their own
# (BANDPASS_MOUNTINFO). Mounts a killed run left are unmounted before the
# run mounts its own, a failed run unmounts all of them on its way out, and
# --remove refuses to delete a root while anything stays mounted below it.
case_debian13_root_mounts() {
  local root=$work/d13root bin=$work/d13bin table=$work/mountinfo
  mkdir -p "$root/etc" "$bin"
  echo 13.0 >"$root/etc/debian_version"
  cat >"$bin/mount" <<'STUB'
#!/bin/sh
for a; do t=$a; done
echo "mount $t" >>"$STUB_LOG"
echo "90 1 0:0 / $t rw - bind stub rw" >>"$BANDPASS_MOUNTINFO"
STUB
  cat >"$bin/umount" <<'STUB'
#!/bin/sh
for a; do t=$a; done
echo "umount $t" >>"$STUB_LOG"
if [ "$t" = "${STUB_UMOUNT_FAIL:-}" ]; then exit 32; fi
awk -v t="$t" '$5 != t' "$BANDPASS_MOUNTINFO" >"$BANDPASS_MOUNTINFO.new"
mv "$BANDPASS_MOUNTINFO.new" "$BANDPASS_MOUNTINFO"
STUB
  printf '#!/bin/sh\nexit 1\n' >"$bin/chroot"
  chmod +x "$bin/mount" "$bin/umount" "$bin/chroot"
  # What a run killed with SIGKILL leaves, beside a mount elsewhere.
  printf '%s\n' "20 1 0:20 / /proc rw - proc proc rw" "30 1 0:5 / $root/dev rw - devtmpfs udev rw" \
    "31 30 0:6 / $root/dev/pts rw - devpts devpts rw" >"$table"
  : >"$STUB_LOG"
  local stubs=(env PATH="$bin:$PATH" BANDPASS_MOUNTINFO="$table" MIRROR=http://127.0.0.1/debian)
  if "${stubs[@]}" bash scripts/debian13_check.sh . "$root" >"$work/out" 2>&1; then
    fail "a run whose chroot fails passed: $(cat "$work/out")"
  fi
  local first_mount left at
  first_mount=$(grep -n '^mount ' "$STUB_LOG" | head -n 1 | cut -d: -f1)
  [ -n "$first_mount" ] || fail "nothing was mounted: $(cat "$work/out")"
  for left in "$root/dev/pts" "$root/dev"; do
    at=$(grep -n -x "umount $left" "$STUB_LOG" | head -n 1 | cut -d: -f1)
    if [ -z "$at" ] || ((at > first_mount)); then
      fail "$left, left by a killed run, was not unmounted first: $(cat "$STUB_LOG")"
    fi
  done
  if grep -q "$root" "$table"; then fail "mounts stay below the root after the run: $(cat "$table")"; fi
  grep -q ' /proc ' "$table" || fail "a mount outside the root was unmounted"

  # --remove: refused while a mount stays, done once none does.
  echo "40 1 0:5 / $root/dev rw - devtmpfs udev rw" >>"$table"
  if "${stubs[@]}" STUB_UMOUNT_FAIL="$root/dev" bash scripts/debian13_check.sh --remove "$root" >"$work/out" 2>&1; then
    fail "--remove passed with $root/dev mounted"
  fi
  grep -q "not removing $root" "$work/out" || fail "no word of the refusal: $(cat "$work/out")"
  [ -f "$root/etc/debian_version" ] || fail "--remove deleted a root that still had a mount"
  "${stubs[@]}" bash scripts/debian13_check.sh --remove "$root" >"$work/out" 2>&1 || fail "--remove: $(cat "$work/out")"
  [ ! -e "$root" ] || fail "--remove left $root"
  if grep -q "$root" "$table"; then fail "--remove left mounts: $(cat "$table")"; fi
}

cases=("$@")
if ((${#cases[@]} == 0)); then mapfile -t cases < <(declare -F | sed -n 's/.* case_//p'); fi
if ((${#cases[@]} > 1)); then
  failed=()
  for c in "${cases[@]}"; do bash "$0" "$c" || failed+=("$c"); done
  if ((${#failed[@]})); then echo "scripts_test: FAILED: ${failed[*]}" >&2; exit 1; fi
  exit 0
fi
declare -F "case_${cases[0]}" >/dev/null || { echo "$0: no case ${cases[0]}" >&2; exit 2; }
start=$SECONDS
"case_${cases[0]}"
echo "OK: ${cases[0]} ($((SECONDS - start)) s)"
