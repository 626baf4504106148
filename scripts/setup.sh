#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages that bandpass needs. Skips apt-get entirely
# when everything is already there; works as root without sudo, and uses sudo
# only when run as another user.
#
# Usage: scripts/setup.sh [run|test]
#   run   what building and running the program need (scripts/run.sh)
#   test  that and everything the whole test suite, the end-to-end test,
#         fuzzing, the Debian package and the licensing check need
#         (scripts/test.sh, .ci/run); the default
set -euo pipefail
group="${1:-test}"

# Building and running: the compiler and build tools, Qt 6 Widgets, and the
# faces the window draws its texts in.
run_packages=(
  cmake ninja-build g++
  qt6-base-dev libgl-dev
  fonts-liberation fonts-dejavu-core
)
# Testing, fuzzing and releasing, on top of those.
test_packages=(
  pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  locales
  xvfb openbox xdotool x11-utils x11-apps imagemagick
  clang libclang-rt-dev
  desktop-file-utils dpkg-dev file
  qt6-gtk-platformtheme at-spi2-core python3-pyatspi python3-xlib dbus
  git reuse lintian appstream
)
case "$group" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The locale tests switch the C library to an Italian locale (comma as the
# decimal separator); generate it once if the machine lacks it.
if [ "$group" = test ] && ! locale -a 2>/dev/null | grep -qi '^it_IT\.utf-\?8$'; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  if [ -f /etc/locale.gen ]; then
    "${sudo[@]}" sed -i 's/^# *\(it_IT.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen || echo 'it_IT.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen >/dev/null
  fi
fi
