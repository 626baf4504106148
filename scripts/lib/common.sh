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
#   run_ctest ARGUMENT...    ctest, failing on no tests and on skips
#   cleanup_paths            removed however the script ends
tag=$(basename "$0" .sh)

# The CPUs this process may keep busy: those nproc counts (its affinity), or
# fewer where its cgroup's quota allows less (a container given 2 CPUs of a
# host of 64: cgroup v2's cpu.max "QUOTA PERIOD", or v1's cfs files;
# BANDPASS_CPU_MAX names another cpu.max, for the scripts' tests).
cpus_allowed() {
  local n quota="" period="" q
  n=$(nproc)
  if [ -r "${BANDPASS_CPU_MAX:-/sys/fs/cgroup/cpu.max}" ]; then
    read -r quota period <"${BANDPASS_CPU_MAX:-/sys/fs/cgroup/cpu.max}" || :
  elif [ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us ] && [ -r /sys/fs/cgroup/cpu/cpu.cfs_period_us ]; then
    quota=$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us) period=$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us)
  fi
  if [[ $quota =~ ^[0-9]+$ && $period =~ ^[1-9][0-9]*$ ]]; then
    q=$(((quota + period - 1) / period))
    ((q >= 1)) || q=1
    ((q < n)) && n=$q
  fi
  echo "$n"
}
jobs=$(cpus_allowed)
werror=OFF
# cmake's own warnings (a deprecated form, a misused command, in our CMake
# or in what it includes) are errors too under CI.
cmake_werror=()
if [ -n "${CI:-}" ]; then werror=ON cmake_werror=(-Wdev -Werror=dev -Werror=deprecated); fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

# sudo's env_reset would drop an exported DEBIAN_FRONTEND; apt waits for a
# dpkg lock that another apt run (unattended-upgrades on a machine's first
# boot, say) holds, and the update and the install, whose locks on the
# package lists and the downloaded archives that timeout does not cover, are
# tried again while another run holds one (for 10 minutes at most).
apt_update_tries=60 apt_update_pause=10
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if ((${#sudo[@]})) && ! command -v "${sudo[0]}" >/dev/null; then
    echo "$tag: installing ${missing[*]} needs root, and this system has no sudo (Debian installed with a root password has none)." >&2
    echo "$tag: run the command as root (su -, then the same command), or, as root, install sudo and add yourself to its group (apt-get install sudo; adduser $(id -un) sudo), log in again and run it as yourself." >&2
    return 1
  fi
  echo "$tag: installing ${missing[*]}"
  apt_retrying update
  apt_retrying install -y --no-install-recommends "${missing[@]}"
}

# apt-get with ARGUMENT..., shown as it runs, tried again while another apt
# run holds one of apt's locks.
apt_retrying() {
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get -q -o DPkg::Lock::Timeout=600)
  local try status out
  out=$(mktemp "${TMPDIR:-/tmp}/bandpass-apt.XXXXXX")
  for ((try = 1; ; try++)); do
    status=0
    "${apt[@]}" "$@" >"$out" 2>&1 || status=$?
    cat "$out"
    ((status)) || break
    if ((try >= apt_update_tries)) || ! grep -q 'Could not get lock' "$out"; then
      echo "$tag: apt-get $1 failed with status $status" >&2
      rm -f "$out"
      return "$status"
    fi
    echo "$tag: another apt run holds a lock of apt's; trying again in $apt_update_pause s"
    sleep "$apt_update_pause"
  done
  rm -f "$out"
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
# counts it) tested nothing: that fails the run, under CI and elsewhere, since
# the scripts install everything every test needs.
run_ctest() {
  local - out status=0
  set -o pipefail
  out=$(mktemp "${TMPDIR:-/tmp}/bandpass-ctest.XXXXXX")
  cleanup_paths+=("$out")
  ctest --no-tests=error --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$out" || status=$?
  if grep -q '(Skipped)$' "$out"; then
    echo "$tag: tests were skipped, which fails the run:" >&2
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
