# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2034  # what the scripts use

# What every script under scripts/ shares. Sourced, not run, from the
# repository's root. Defines:
#   tag, jobs, werror, sudo  the script's name for messages, the build's
#                            parallelism, whether warnings are errors (under
#                            CI, in every tree, so switching scripts
#                            rebuilds nothing) and the sudo prefix
#   need_packages PACKAGE... installs those missing, with apt
#   logged LOG COMMAND...    runs COMMAND into LOG; on failure shows its end
#   run_ctest ARGUMENT...    ctest, failing on no tests, and under CI on skips
#   cleanup_paths            removed however the script ends
tag=$(basename "$0" .sh)
jobs=$(nproc)
werror=OFF
# cmake's own warnings (a deprecated form, a misused command, in our CMake
# or in what it includes) are errors too under CI.
cmake_werror=()
if [ -n "${CI:-}" ]; then werror=ON cmake_werror=(-Wdev -Werror=dev -Werror=deprecated); fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

# sudo's env_reset would drop an exported DEBIAN_FRONTEND; apt waits for a
# dpkg lock that another apt run (unattended-upgrades, say) holds, and the
# update, whose lock on the package lists that timeout does not cover, is
# tried again while another run holds that one (for 10 minutes at most).
apt_update_tries=60 apt_update_pause=10
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "$tag: installing ${missing[*]}"
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get -q -o DPkg::Lock::Timeout=600)
  local try out status
  for ((try = 1; ; try++)); do
    status=0
    out=$("${apt[@]}" update 2>&1) || status=$?
    echo "$out"
    ((status)) || break
    if ((try >= apt_update_tries)) || ! grep -q 'Could not get lock' <<<"$out"; then
      echo "$tag: apt-get update failed with status $status" >&2
      return "$status"
    fi
    echo "$tag: another apt run holds the package lists; trying again in $apt_update_pause s"
    sleep "$apt_update_pause"
  done
  "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
}

logged() {
  local log=$1 status=0
  shift
  mkdir -p "$(dirname "$log")"
  "$@" >"$log" 2>&1 || status=$?
  if ((status)); then
    echo "$tag: $* failed with status $status; the end of its log $log:" >&2
    tail -n 40 "$log" | sed 's/^/  /' >&2
  fi
  return "$status"
}

# A test that skipped (status 77, or GoogleTest's SKIPPED where the entry
# counts it) tested nothing: under CI that fails the run.
run_ctest() {
  local - out status=0
  set -o pipefail
  out=$(mktemp "${TMPDIR:-/tmp}/bandpass-ctest.XXXXXX")
  cleanup_paths+=("$out")
  ctest --no-tests=error --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$out" || status=$?
  if [ -n "${CI:-}" ] && grep -q '(Skipped)$' "$out"; then
    echo "$tag: tests were skipped, which fails under CI:" >&2
    grep '(Skipped)$' "$out" >&2
    ((status)) || status=1
  fi
  return "$status"
}

cleanup_paths=()
common_cleanup() { if ((${#cleanup_paths[@]})); then rm -rf "${cleanup_paths[@]}"; fi; }
trap common_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
