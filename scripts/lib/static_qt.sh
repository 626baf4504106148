# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2154  # the caller sets target, cache and the options

# The static Qt of the cross builds (scripts/windows.sh, scripts/web.sh),
# from Debian's qt6-base source of the machine's Qt version, in a cache
# folder. Sourced after common.sh. The caller sets target (windows or web),
# cache, qt_configure_options, qt_cmake_options (after configure's "--"),
# qt_compiler and qt_toolchain (the cross compiler and its toolchain file)
# and qt_lean_keep (the unused parts Qt 6.4 must build anyway).
# qt_lock_cache locks the cache until the script ends or qt_unlock_cache:
# two runs that share it take turns at building Qt and the tools, not at
# building the program. static_qt sets qt_prefix, tools_prefix, qt_patches
# and qt_stamp, a digest of all that shapes the build (version, configure's
# and CMake's options, the patches' content, the compiler's --version, the
# toolchain file, the Debian versions of the tools the compiler drives),
# and builds Qt unless a build of that stamp is there: a build cut short is
# taken up where it stopped, an install cut short is done again into an
# emptied prefix. The cache keeps the Qts of the two stamps used last (each
# in a folder of its version and stamp); the Qt a run builds against is
# held in use until the run ends (or qt_release_prefix), and no run removes
# it meanwhile.
# BANDPASS_QT_PREFIX names a Qt of one's own (to relink the program with a
# changed Qt): used as given, never stamped, never deleted.
# BANDPASS_QT_BUILD_STUB, for the scripts' own tests, runs in place of each
# step of Qt's build, as: STUB unpack|configure|build|install WORK PREFIX.

source scripts/lib/qt_source.sh
qt_patch_dir=scripts/patches/qt6-base
qt_cmake_options=() qt_lean_keep=()

qt_lock_cache() {
  [ -z "${qt_cache_locked:-}" ] || return 0
  mkdir -p "$cache"
  exec 8>>"$cache/.lock"
  if ! flock -n 8; then
    echo "$tag: waiting for another run that uses $cache, held by $(qt_lock_holders "$cache/.lock")"
    echo "$tag: (if that run was killed, what it started still holds the lock: end those processes)"
    flock 8
  fi
  qt_cache_locked=1
}
# The processes other than this shell that hold FILE open ("PID (NAME)"
# each), as far as /proc shows them: the lock is theirs, or a child's that
# outlived its run (an orphaned ninja).
qt_lock_holders() {
  local fd pid held=() file
  file=$(realpath -m "$1")
  for fd in /proc/[0-9]*/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$file" ] || continue
    pid=${fd#/proc/}
    pid=${pid%%/*}
    if [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ]; then continue; fi
    [[ " ${held[*]} " == *" $pid ("* ]] || held+=("$pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo '?'))")
  done
  if ((${#held[@]})); then echo "${held[*]}"; else echo "a process this user cannot see"; fi
}
# Before the tests, which need nothing of the cache: a program they leave
# running (a Wine server) would otherwise hold the lock.
qt_unlock_cache() { exec 8>&-; qt_cache_locked=; }

# The patches for this target and Qt version: each says in its header which
# targets it is for (Applies-To:) and, if not for all, from which qt6-base
# version on (Applies-From:).
qt_select_patches() {
  qt_patches=()
  local p from
  for p in "$qt_patch_dir"/*.patch; do
    grep -qs "^Applies-To:.* $target\b" "$p" || continue
    from=$(sed -n 's/^Applies-From: *//p' "$p")
    if [ -n "$from" ] && dpkg --compare-versions "$qt_version_full" lt "$from"; then continue; fi
    qt_patches+=("$p")
  done
}

# The Debian packages whose versions shape the build beside the compiler's
# own --version: for WebAssembly emscripten and the clang, LLVM, lld and
# binaryen it drives (whichever versions its package depends on), for
# Windows mingw's binutils, its headers and libraries, and the compiler's
# package (its Debian patches).
qt_stamp_packages() {
  case "$target" in
    web)
      echo emscripten
      dpkg-query -W -f='${Depends}' emscripten 2>/dev/null | tr ',' '\n' |
        sed 's/|.*//; s/(.*)//; s/:any//; s/[[:space:]]//g' | grep -E '^(clang|llvm|lld|binaryen)' || :
      ;;
    windows)
      printf '%s\n' binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev g++-mingw-w64-x86-64-posix
      ;;
  esac
}

# A package that is not installed adds nothing.
qt_make_stamp() {
  local option p
  {
    echo "$qt_version_full"
    printf '%s\n' "${qt_configure_options[@]}"
    echo --
    # The options name files of this checkout by their path (the toolchain
    # file, whose text is in the stamp below): another clone of the same
    # tree, elsewhere, builds the same Qt.
    for option in "${qt_cmake_options[@]}"; do echo "${option//"$PWD"\//<checkout>/}"; done
    if ((${#qt_patches[@]})); then cat "${qt_patches[@]}"; fi
    "$qt_compiler" --version
    cat "$qt_toolchain"
    for p in $(qt_stamp_packages); do
      echo "$p $(dpkg-query -W -f='${Version}' "$p" 2>/dev/null)"
    done
  } | sha256sum | cut -d ' ' -f 1
}

# One step of Qt's build in WORK (unpack, configure, build or install).
qt_build_step() {
  local step=$1 work=$2
  if [ -n "${BANDPASS_QT_BUILD_STUB:-}" ]; then
    "$BANDPASS_QT_BUILD_STUB" "$step" "$work" "$qt_prefix"
    return
  fi
  case "$step" in
    unpack)
      qt_source_unpack "$work"
      local p
      for p in "${qt_patches[@]}"; do
        patch -d "$work/src" -p1 --batch --forward --quiet <"$p" ||
          { echo "$tag: $p does not apply to Qt $qt_version_full" >&2; exit 1; }
      done
      ;;
    configure)
      mkdir -p "$work/build"
      (cd "$work/build" && "$work/src/configure" -prefix "$qt_prefix" "${qt_configure_options[@]}" \
        -qt-host-path /usr -- -G Ninja "${qt_cmake_options[@]}")
      ;;
    build) cmake --build "$work/build" --parallel "$jobs" ;;
    install) cmake --install "$work/build" >/dev/null ;;
  esac
}

static_qt() {
  qt_lock_cache
  qt_read_version
  [ -n "$qt_version_full" ] || { echo "$tag: qt6-base-dev is not installed" >&2; exit 1; }
  qt_select_patches
  # Qt 6.4 (Debian 12), whose build without them is tested, leaves out the
  # shared list of unused parts but qt_lean_keep; later versions keep them.
  if dpkg --compare-versions "$qt_version_full" lt 6.5~; then qt_add_lean_options "${qt_lean_keep[@]}"; fi
  if [ -n "${BANDPASS_QT_PREFIX:-}" ]; then
    qt_prefix=$BANDPASS_QT_PREFIX tools_prefix=$cache/tools-for-own-qt
    [ -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ] ||
      { echo "$tag: BANDPASS_QT_PREFIX=$qt_prefix holds no lib/cmake/Qt6/Qt6Config.cmake" >&2; exit 1; }
    qt_stamp="the Qt in $qt_prefix"
    echo "$tag: using the Qt in $qt_prefix as given (BANDPASS_QT_PREFIX)"
    return
  fi
  qt_stamp=$(qt_make_stamp)
  # A Qt of this stamp, wherever it is (a cache written before Qts were kept
  # by their stamp has it at the version's name); else a new one, named by
  # version and stamp.
  qt_prefix=$(qt_find_stamp "$qt_stamp")
  local work=$cache/build-$qt_version_full-${qt_stamp:0:12} old
  if [ -n "$qt_prefix" ]; then
    tools_prefix=$qt_prefix
    qt_use_prefix
    # A run stopped after the install may have left its work tree.
    rm -rf "$work"
    echo "$tag: static Qt $qt_version_full for $target found in $qt_prefix"
    return
  fi
  qt_prefix=$cache/$qt_version_full-${qt_stamp:0:12} tools_prefix=$cache/$qt_version_full-${qt_stamp:0:12}
  # Work trees of other stamps: builds cut short, which no run takes up now
  # (the lock is this run's).
  for old in "$cache"/build-*; do
    if [ -d "$old" ] && [ "$old" != "$work" ]; then rm -rf "$old"; fi
  done
  # What installs cut short left, this stamp's or another's: the install
  # starts from an empty prefix, so nothing stale survives in it.
  for old in "$cache"/[0-9]*; do
    if [ -d "$old" ] && [ ! -f "$old/.complete" ]; then rm -rf "$old"; fi
  done
  rm -rf "$qt_prefix"
  echo "$tag: building static Qt $qt_version_full for $target into $qt_prefix"
  if [ "$(cat "$work/.stamp" 2>/dev/null)" = "$qt_stamp" ]; then
    echo "$tag: taking up the build cut short in $work"
  else
    rm -rf "$work"
    qt_build_step unpack "$work"
    qt_build_step configure "$work"
    echo "$qt_stamp" >"$work/.stamp"
  fi
  qt_build_step build "$work"
  qt_build_step install "$work"
  # Marked complete before the work tree goes: a run stopped in between
  # finds the Qt complete and only removes the tree.
  echo "$qt_stamp" >"$qt_prefix/.complete"
  rm -rf "$work"
  qt_use_prefix
}

# The cache's complete Qt of stamp STAMP, if any.
qt_find_stamp() {
  local complete
  for complete in "$cache"/*/.complete; do
    [ -f "$complete" ] || continue
    if [ "$(cat "$complete")" = "$1" ]; then
      dirname "$complete"
      return
    fi
  done
}

# Takes qt_prefix into use: marks it the most recently used, holds it in use
# (a shared lock on its .in-use, until the script ends or qt_release_prefix)
# so that no other run removes it while this one builds against it, and
# removes the cache's other complete Qts but the most recently used one
# that no run holds: two stamps are kept, so that two checkouts (or two
# branches) that build different Qts do not evict each other's.
qt_use_prefix() {
  touch "$qt_prefix/.used"
  exec 7>>"$qt_prefix/.in-use"
  flock -s 7
  local old kept=0
  while IFS= read -r old; do
    if [ "$old" = "$qt_prefix" ] || [ ! -f "$old/.complete" ]; then continue; fi
    if ((kept == 0)); then
      kept=1
      continue
    fi
    # Held by a run that builds against it: it stays until a later run.
    if (exec 6>>"$old/.in-use" && flock -n -x 6); then
      echo "$tag: removing the static Qt in $old, used before the last two"
      rm -rf "$old"
    fi
  done < <(find "$cache" -mindepth 2 -maxdepth 2 \( -name .used -o -name .complete \) -printf '%T@ %h\n' |
    sort -rn | cut -d ' ' -f 2- | awk '!seen[$0]++')
}

# Lets the Qt go before the tests, which need nothing of it: a program they
# leave running (a Wine server) would otherwise hold it in use.
qt_release_prefix() { exec 7>&-; }

# Configures the program's tree TREE with cmake ARGUMENT..., afresh when it
# was configured against another Qt (its cache would keep that Qt's paths).
qt_configure_tree() {
  local tree=$1 fresh=()
  shift
  if [ -f "$tree/CMakeCache.txt" ] && [ "$(cat "$tree/.qt-stamp" 2>/dev/null)" != "$qt_stamp" ]; then
    echo "$tag: $tree/ was configured against another Qt; configuring it afresh"
    fresh=(--fresh)
  fi
  rm -f "$tree/.qt-stamp"
  cmake "$@" "${fresh[@]}"
  echo "$qt_stamp" >"$tree/.qt-stamp"
}

# A CMake project for the target (GoogleTest, Google Benchmark), built once
# per version into tools_prefix from SOURCE, a folder or "debian" for
# Debian's source package NAME:   build_tool NAME VERSION SOURCE OPTION...
build_tool() {
  local name=$1 version=$2 source=$3 work log=build-$target/$1.log
  shift 3
  [ ! -f "$tools_prefix/.$name-$version" ] || return 0
  echo "$tag: building $name $version for $target into $tools_prefix"
  work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-$name.XXXXXX")
  cleanup_paths+=("$work")
  if [ "$source" = debian ]; then debian_source_unpack "$name" "$version" "$work" && source=$work/src; fi
  logged "$log" cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$tools_prefix" "$@"
  logged "$log" cmake --build "$work/build" --parallel "$jobs"
  logged "$log" cmake --install "$work/build"
  rm -f "$tools_prefix/.$name"-*
  touch "$tools_prefix/.$name-$version"
}

# The Linux build's end-to-end checker, which checks the cross-built
# program's plot against the Linux program's (build/ of the release preset,
# configured with its tests whatever configured it before).
build_host_checker() {
  cmake --preset release -DBANDPASS_WERROR="$werror" >/dev/null
  cmake --build build --target e2e_checker --parallel "$jobs"
}
