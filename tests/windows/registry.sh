# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash

# The registry of the Wine prefix in WINEPREFIX, read by the installer's
# tests. Sourced.

# A value of the registry, "" when the key or the value is absent. Every
# read starts a Wine server of its own, which on a busy machine can fail to
# answer: a read that fails otherwise than for an absent key or value is
# tried again, three times at most, and then says on stderr what Wine said
# and returns 1 (the caller's check fails with its own sentence too; an
# empty answer would read as a missing entry). The 60 s is a limit on
# failure only.
reg_value() {
  local answer status
  for _ in 1 2 3; do
    status=0
    answer=$(timeout 60 wine reg query "$1" /v "$2" 2>&1) || status=$?
    if ((status == 0)); then
      printf '%s\n' "$answer" | tr -d '\r' | sed -n "s/^ *$2 \+REG_[A-Z_]\+ \+//p"
      return 0
    fi
    [[ $answer == *"Unable to find the specified registry"* ]] && return 0
    timeout 60 wineserver --wait
  done
  echo "wine reg query $1 /v $2 failed three times (status $status): $(printf '%s' "$answer" | tr -d '\r' | tail -n 5)" >&2
  return 1
}
