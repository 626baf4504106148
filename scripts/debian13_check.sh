#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Tries a bandpass repository on a fresh Debian 13 (trixie): makes a minimal
# root with debootstrap (or reuses one made before), clones the repository's
# committed state into it and, inside with chroot, runs stages of .ci/run:
# the README's test command with warnings as errors, a short fuzzing run, the
# Debian package build with its lintian, AppStream and desktop-entry checks,
# and the lint stage (reuse lint, shellcheck, the JavaScript and the Python
# parsed; the scripts' own tests are the scripts stage). Everything the build
# needs is installed inside by
# scripts/setup.sh.
#
# Usage (as root): scripts/debian13_check.sh [repository] [root]
#   repository  the git repository to test (default: this one); its checked
#               out branch is cloned, so commit first
#   root        the Debian root (default /var/tmp/bandpass-RELEASE); made
#               with debootstrap when it does not hold a system yet
# Environment: MIRROR overrides the Debian mirror (default: the first Debian
# mirror in this machine's apt sources); FUZZ_SECONDS (default 10) is the
# fuzzing time per target, 0 skips fuzzing; FULL_CI=1 runs every stage of
# .ci/run instead, the sanitizer build included, with its minute of fuzzing
# unless FUZZ_SECONDS says otherwise; STAGES="web windows ..." runs the named
# stages of .ci/run alone (the browser and Windows builds, say, whose first
# run builds a Qt of Debian 13's version). RELEASE=bookworm tries Debian 12
# instead (default trixie). The stage "sudo" runs the README's two commands
# (scripts/run.sh build, then scripts/test.sh) as a user made with useradd
# who has sudo from Debian, not as root, before any other stage named.
#
#        scripts/debian13_check.sh --remove [root]
#   unmounts whatever is still mounted below the root (a run killed with
#   SIGKILL leaves its bind mounts of /proc, /sys and /dev there) and then
#   removes it; it refuses, removing nothing, while anything stays mounted.
#   Remove a root this way, never with a bare rm -rf: through a bind mount
#   that would delete the host's /dev.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
remove=false
if [ "${1:-}" = --remove ]; then
  remove=true
  shift
  set -- "$here" "$@"
fi
repo="$(cd "${1:-$here}" && pwd)"
release="${RELEASE:-trixie}"
case "$release" in bookworm|trixie) ;; *) echo "debian13_check: RELEASE is bookworm or trixie, not $release" >&2; exit 2 ;; esac
root="${2:-/var/tmp/bandpass-$release}"
fail() { echo "debian13_check: $*" >&2; exit 1; }

# What is mounted at or below the root, deepest first (dev/pts before dev),
# from the kernel's table (BANDPASS_MOUNTINFO names another, for the
# scripts' tests), its octal escapes undone.
mounts_below() {
  local base
  base=$(realpath -m "$1")
  awk -v base="$base" '{
      t = $5; out = ""
      while (match(t, /\\[0-7][0-7][0-7]/)) {
        out = out substr(t, 1, RSTART - 1) sprintf("%c", (substr(t, RSTART + 1, 1) * 64) + (substr(t, RSTART + 2, 1) * 8) + substr(t, RSTART + 3, 1))
        t = substr(t, RSTART + 4)
      }
      t = out t
      if (t == base || index(t, base "/") == 1) print t
    }' "${BANDPASS_MOUNTINFO:-/proc/self/mountinfo}" | sort -r
}
# Unmounts everything below the root; fails, naming them, if any stays.
unmount_below() {
  local target left
  while IFS= read -r target; do
    umount "$target" 2>/dev/null || umount -l "$target" 2>/dev/null || :
  done < <(mounts_below "$1")
  left=$(mounts_below "$1")
  if [ -n "$left" ]; then
    echo "debian13_check: still mounted below $1: ${left//$'\n'/ }" >&2
    return 1
  fi
}

# The stages of .ci/run to run inside.
fuzz_seconds="${FUZZ_SECONDS:-10}"
if [ -n "${STAGES:-}" ]; then
  read -r -a stages <<<"$STAGES"
elif [ -n "${FULL_CI:-}" ]; then
  stages=()  # every stage
  fuzz_seconds="${FUZZ_SECONDS:-60}"
  [ "$fuzz_seconds" -gt 0 ] || fail "FULL_CI=1 fuzzes: FUZZ_SECONDS must be above 0"
else
  fuzz_seconds="${FUZZ_SECONDS:-10}"
  stages=(test)
  if [ "$fuzz_seconds" -gt 0 ]; then stages+=(fuzz); fi
  stages+=(package lint)
fi
# The sudo user's run is not a stage of .ci/run.
sudo_run=false
rest=()
for s in "${stages[@]}"; do
  if [ "$s" = sudo ]; then sudo_run=true; else rest+=("$s"); fi
done
stages=("${rest[@]}")

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, mount, chroot)"

if $remove; then
  [ -d "$root" ] || fail "no root $root to remove"
  unmount_below "$root" || fail "not removing $root while something is mounted below it"
  # --one-file-system: should anything be mounted there after all, rm keeps
  # out of it.
  rm -rf --one-file-system "${root:?}"
  echo "debian13_check: removed $root"
  exit 0
fi

git -C "$repo" rev-parse --git-dir >/dev/null 2>&1 || fail "$repo is not a git repository"

if [ -z "${MIRROR:-}" ]; then
  # deb822 sources ("URIs: ...") or one-line sources ("deb [opts] URI suite ...").
  MIRROR=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
               /etc/apt/sources.list.d/*.sources 2>/dev/null |
    sed -n -e 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' \
           -e 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\).*/\2/p' |
    grep -E '/debian/?$' | head -n 1 || true)
  MIRROR=${MIRROR:-http://deb.debian.org/debian}
fi

if [ ! -f "$root/etc/debian_version" ]; then
  command -v debootstrap >/dev/null || apt-get install -y -q --no-install-recommends debootstrap
  echo "== debootstrap --variant=minbase $release $root $MIRROR"
  debootstrap --variant=minbase "$release" "$root" "$MIRROR"
else
  echo "== reusing $root (Debian $(cat "$root/etc/debian_version"))"
fi

# /proc, /sys and /dev from the host, mounted anew for this run and
# unmounted again on the way out, even after a failure or Ctrl-C. Mounts
# that a killed run left below the root are unmounted first, not reused: a
# run that reused them would leave them there when it ends.
unmount_below "$root" || fail "cannot unmount what an earlier run left mounted below $root"
trap 'unmount_below "$root" || echo "debian13_check: unmount them before removing $root" >&2' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for fs in proc sys dev dev/pts; do
  mkdir -p "$root/$fs"
  mount --bind "/$fs" "$root/$fs"
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# git only: the repository arrives as a clone, and reuse lint asks git which
# files belong to it. The rest is scripts/setup.sh's job.
if ! in_root sh -c 'command -v git' >/dev/null; then
  in_root apt-get update -q
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends git ca-certificates
fi

# The machine's own certificate authorities (a proxy's, say), so that the
# root reaches over TLS what the machine reaches (npm's registry).
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  in_root update-ca-certificates >/dev/null
fi

work=/root/bandpass
rm -rf "${root:?}$work"
git clone -q --no-hardlinks "$repo" "$root$work"
echo "== testing $(git -C "$repo" rev-parse --abbrev-ref HEAD) at $(git -C "$repo" rev-parse --short HEAD) in $root"

if $sudo_run; then
  # A user as a newcomer has one: made with useradd, with sudo from Debian
  # (without a password here, as nobody is there to type it).
  if ! in_root sh -c 'command -v sudo' >/dev/null; then
    in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends sudo
  fi
  in_root id tester >/dev/null 2>&1 || in_root useradd -m -s /bin/bash tester
  # sudo looks the host's name up; an installed system lists it.
  grep -qw "$(hostname)" "$root/etc/hosts" 2>/dev/null || echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts"
  echo 'tester ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/tester"
  chmod 0440 "$root/etc/sudoers.d/tester"
  home=/home/tester
  rm -rf "${root:?}$home/bandpass"
  git clone -q --no-hardlinks "$repo" "$root$home/bandpass"
  in_root chown -R tester:tester "$home/bandpass"
  echo "== as the user tester, with sudo: bash scripts/run.sh build; bash scripts/test.sh"
  # shellcheck disable=SC2016  # expanded inside the root
  chroot --userspec=tester:tester "$root" /usr/bin/env -i HOME="$home" USER=tester LOGNAME=tester \
    TERM="${TERM:-dumb}" LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin \
    bash -c 'cd "$HOME/bandpass" && bash scripts/run.sh build && bash scripts/test.sh'
fi

# FULL_CI's empty list is every stage.
if ((${#stages[@]})) || { [ -z "${STAGES:-}" ] && [ -n "${FULL_CI:-}" ]; }; then
  echo "== .ci/run ${stages[*]}"
  # shellcheck disable=SC2016  # expanded inside the root
  in_root env CI=true FUZZ_SECONDS="$fuzz_seconds" \
    bash -c 'cd "$0" && exec bash .ci/run "$@"' "$work" "${stages[@]}"
fi
# shellcheck disable=SC2016
in_root sh -c '. /etc/os-release; echo "== versions in $PRETTY_NAME:"
  g++ --version | head -n 1; clang++ --version | head -n 1; cmake --version | head -n 1
  dpkg-query -W -f "\${Package} \${Version}\n" qt6-base-dev reuse lintian appstream desktop-file-utils'
echo "debian13_check: OK"
