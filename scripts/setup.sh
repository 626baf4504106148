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
cd "$(dirname "$0")/.."
group="${1:-test}"
source scripts/lib/common.sh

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
  git reuse shellcheck lintian appstream
)
case "$group" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|test]" >&2; exit 2 ;;
esac

need_packages "${packages[@]}"

# The locale tests switch the C library to an Italian locale (comma as the
# decimal separator): made once if the machine lacks it, and a machine where
# it cannot be made fails here, not in a test that would skip.
# (grep reads all of locale's list: in a pipe under pipefail, its early exit
# could end locale with SIGPIPE and fail the test.)
has_italian() { grep -qi '^it_IT\.utf-\?8$' < <(locale -a 2>/dev/null); }
if [ "$group" = test ] && ! has_italian; then
  echo "setup: making the it_IT.UTF-8 locale"
  [ -f /etc/locale.gen ] || { echo "setup: no /etc/locale.gen (package locales) to make it_IT.UTF-8 with" >&2; exit 1; }
  "${sudo[@]}" sed -i 's/^# *\(it_IT.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen || echo 'it_IT.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
  has_italian || { echo "setup: locale-gen did not make it_IT.UTF-8; the locale tests need it" >&2; exit 1; }
fi
