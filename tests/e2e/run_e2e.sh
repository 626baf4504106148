#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the real program in a virtual X server under openbox, types into its
# fields and clicks its buttons as a user would, and checks the screen after
# every step with e2e_checker.
#
#   run_e2e.sh BANDPASS E2E_CHECKER ARTIFACT_DIR [PLOT_CHECKER [PROBE]]
#
# The Windows program (BANDPASS ending in .exe) runs under Wine, in a Wine
# prefix of its own, through the same steps up to "Reset". Its checker, the
# Windows e2e_checker.exe, runs under Wine as well, so that it renders the
# expected captions with the fonts the program gets from Wine; the plot is
# checked by PLOT_CHECKER, the Linux build's e2e_checker, so the Windows
# program must draw the very plot the Linux program draws, pixel for pixel.
# PROBE, the Windows wm_null_probe.exe, watches its long click.
#
# Two variables give the Windows program's test other conditions; either
# runs the steps up to "Fase " only, with the checks below, and then closes
# the window:
#   BANDPASS_E2E_RATIO=2    the Wine prefix's screen at 192 dots per inch
#       (LogPixels), on a screen of 2560x2048: the window, its controls and
#       the schematic at twice the size and resolution, the plot the Linux
#       program's at a device pixel ratio of 2, pixel for pixel (the plot and
#       labels compared with e2e_checker check --ratio 2, the controls'
#       frames with --control, the schematic with --picture).
#   BANDPASS_E2E_FONTS=none no fonts for Wine to find: the prefix holds none
#       of Windows' fonts, and Wine sees none of the host's (an empty
#       fontconfig configuration). The captions must then show in the face
#       the program carries: e2e_checker.exe, which sets up its fonts as the
#       program does, must find the label font and the default font resolving
#       to Liberation Sans and no host family, and render the captions the
#       program shows, pixel for pixel.
#
# Exit status 0 when everything holds, 77 (skipped) when there is no Xvfb to
# start, 1 on any failure; then the screenshot in question and the program's
# output are left in ARTIFACT_DIR.
set -uo pipefail

app=$1
checker=$2
artifacts=$3
plot_checker=${4:-$checker}
probe=${5:-}
wine=false
[[ $app == *.exe ]] && wine=true
if $wine && [ -z "$probe" ]; then
  echo "FAIL: the Windows program's test needs PROBE, wm_null_probe.exe"
  exit 1
fi
ratio=${BANDPASS_E2E_RATIO:-1}
fonts=${BANDPASS_E2E_FONTS:-}
case $ratio in 1|2) ;; *) echo "FAIL: BANDPASS_E2E_RATIO must be 1 or 2, not $ratio"; exit 1 ;; esac
case $fonts in ''|none) ;; *) echo "FAIL: BANDPASS_E2E_FONTS must be empty or none, not $fonts"; exit 1 ;; esac
# The steps up to "Fase " alone, under the other conditions.
short=false
if ((ratio != 1)) || [ -n "$fonts" ]; then
  $wine || { echo "FAIL: BANDPASS_E2E_RATIO and BANDPASS_E2E_FONTS are for the Windows program"; exit 1; }
  short=true
fi
# Twice the screen at twice the density, so the whole window fits.
screen=1280x1024x24
((ratio == 2)) && screen=2560x2048x24

# The worked example, and a second design with another list text and a step
# the phase click must not use.
butterworth=1000/2000/50/5000/1/Butterworth
chebyschev=1000/2000/50/5000/2/Chebyschev

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed, so there is no X server to run the program in (scripts/setup.sh installs it)"
  exit 77
fi
tools=(openbox xdotool xwininfo xprop import convert timeout)
if $wine; then tools+=(wine wineboot wineserver); fi
if [ -n "$fonts" ]; then tools+=(fc-list); fi
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing (scripts/setup.sh installs it)"
    exit 1
  fi
done

here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
[ -x "$python" ] || python=python3
work=$(mktemp -d "${TMPDIR:-/tmp}/bandpass-e2e.XXXXXX")
trace="$work/trace"
sweep_mark=0
rm -rf "$artifacts"
xvfb_pid=
wm_pid=
app_pid=
ping_pid=
# The Wine prefix this script made, once it has made it: only that prefix's
# server is ended on the way out, never the one of a prefix of the user's.
wine_prefix=

# Ends a process this script started: politely, then for sure.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  stop "$ping_pid"
  [ -n "$app_pid" ] && kill -CONT "$app_pid" 2>/dev/null
  stop "$app_pid"
  # Status 1 (silently) when no server is left to end. Debian's Wine keeps
  # the server's socket in a folder of its own under TMPDIR, named in the
  # prefix, and leaves that folder behind.
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX=$wine_prefix wineserver -k
    local server_dir
    server_dir=$(cat "$wine_prefix/wineserver" 2>/dev/null)
    [[ $server_dir == wine-?????? ]] && rm -rf "${TMPDIR:-/tmp}/$server_dir"
  fi
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# Keeps what explains a failure: the screenshot (as PNG), any caption the
# checker rendered for comparison, the program's output.
keep() {
  local shot=$1
  mkdir -p "$artifacts"
  if [ -n "$shot" ] && [ -f "$shot" ]; then
    convert "$shot" "$artifacts/$(basename "${shot%.*}").png" 2>/dev/null || cp "$shot" "$artifacts/"
    cp "$shot".label*-expected.png "$artifacts/" 2>/dev/null || true
  fi
  [ -f "$work/app.log" ] && cp "$work/app.log" "$artifacts/"
  echo "artifacts kept in $artifacts"
}

fail() {
  echo "FAIL: $1"
  keep "${2:-}"
  exit 1
}

now() { date +%s%N; }
# The program's trace (app/trace.h): how many lines it holds, and those
# after the first N.
trace_lines() { wc -l <"$trace"; }
trace_after() { tail -n +"$(($1 + 1))" "$trace"; }
# A deadline N seconds from now, and whether it is still ahead.
deadline_in() { echo $(($(now) + $1 * 1000000000)); }
before() { [ "$(now)" -lt "$1" ]; }

app_alive() {
  [ -z "$app_pid" ] && return 0
  kill -0 "$app_pid" 2>/dev/null && return 0
  wait "$app_pid"
  fail "the program ended by itself with status $? (output below)
$(cat "$work/app.log")"
}

# --- The X server and the window manager.

# Xvfb picks a free display number itself and writes it to the descriptor, so
# concurrent runs never collide. Without -noreset it resets whenever its last
# client leaves, and a client connecting just then is turned away. With -r
# no key repeats: a key sent through XTEST repeats if xdotool is
# descheduled between its press and its release, and a digit would come
# twice on a busy machine.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -r 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
until=$(deadline_in 60)
while ! grep -q '[0-9]' "$work/display" 2>/dev/null || ! timeout 5 xprop -display ":$(tr -dc '0-9' <"$work/display")" -root >/dev/null 2>&1; do
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  before "$until" || fail "Xvfb was not accepting connections within 60 s: $(cat "$work/xvfb.log")"
  sleep 0.05
done
DISPLAY=":$(tr -dc '0-9' <"$work/display")"
export DISPLAY
# A clean session: the system's openbox configuration (alt+F4 closes), no
# desktop settings, no scaling, the C locale's full stop in the labels.
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING \
  QT_FONT_DPI QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE XAUTHORITY
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# No desktop portal either: Qt 6.8 (Debian 13) asks it over D-Bus for the
# colour scheme and accent colour, which could change the pixels, and without
# a session bus the unanswered request leaks, which fails the sanitizer run.
export QT_NO_XDG_DESKTOP_PORTAL=1
# Under Wine: a new prefix, without Mono and Gecko (Wine would offer to fetch
# them), Qt's variables (which Wine passes on as WINEQT_*) cleared as above.
if $wine; then
  wine_prefix=$work/wine
  export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  while IFS= read -r name; do
    [[ $name == WINEQT_* ]] && unset "$name"
  done < <(compgen -e)
  # No fonts: a configuration without folders leaves fontconfig, through
  # which Wine finds the host's fonts, with none. Set before the prefix is
  # made, as Wine keeps a cache of the fonts it found in the registry. Only
  # Wine runs with it; the host's programs (openbox, the plot checker) keep
  # the host's fonts.
  if [ -n "$fonts" ]; then
    printf '<?xml version="1.0"?>\n<fontconfig>\n  <cachedir>%s</cachedir>\n</fontconfig>\n' \
      "$work/fontconfig-cache" >"$work/fonts.conf"
    export FONTCONFIG_FILE=$work/fonts.conf
  fi
  # Runs a Wine helper with its output in the file $1; on failure keeps the
  # log and fails, naming the helper and showing the end of its log.
  wine_helper() {
    local log=$1 status=0
    shift
    timeout 120 "$@" >"$log" 2>&1 || status=$?
    ((status == 0)) && return 0
    mkdir -p "$artifacts" && cp "$log" "$artifacts/"
    fail "$* failed with status $status in the Wine prefix $WINEPREFIX (log kept in $artifacts/$(basename "$log")); its end:
$(tail -n 40 "$log")"
  }
  wine_helper "$work/wineboot.log" wineboot --init
  # The screen at 192 dots per inch, 200 %, as Windows' display settings set
  # it for the user. Wine 8 reads LogPixels under HKCU\Control Panel\Desktop
  # (where winecfg writes it), which takes precedence over the machine's
  # value under HKLM\System\CurrentControlSet\Hardware Profiles\Current\
  # Software\Fonts; either alone gives 200 %.
  if ((ratio == 2)); then
    wine_helper "$work/logpixels.log" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f
  fi
  timeout 60 wineserver --wait ||
    fail "the Wine server that wineboot started was still running after 60 s"
fi
# Under the sanitizers, leaks inside system libraries are not the program's.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"

env -u FONTCONFIG_FILE openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# openbox is managing once it has published its work area.
until=$(deadline_in 10)
while ! timeout 5 xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='; do
  kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start on $DISPLAY: $(cat "$work/openbox.log")"
  before "$until" || fail "openbox set no _NET_WORKAREA within 10 s"
  sleep 0.05
done
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA | sed 's/.*= *//; s/,//g' | cut -d' ' -f1-4)

# --- The program and its window.

# Maximized: the window manager says so, and the client area (the program's
# own window, inside the frame) fills the work area but for the frame's
# borders and title bar.
# The client area's place on the screen comes from xwininfo on the program's
# own window: its "Absolute upper-left" is the client area's, title bar
# excluded (xdotool getwindowgeometry adds the frame's offset a second time).
# The first screenshot check confirms it: the plot's left axis and top grid
# row must sit exactly at the client area's first column and row.
geometry() {
  local info
  info=$(timeout 5 xwininfo -id "$window") || return 1
  client_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  client_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  client_w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  client_h=$(sed -n 's/^ *Height: *//p' <<<"$info")
}
maximized() {
  geometry || return 1
  local state
  state=$(timeout 5 xprop -id "$window" _NET_WM_STATE) || return 1
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] &&
    ((client_x >= area_x && client_y >= area_y &&
      client_x + client_w <= area_x + area_w && client_y + client_h <= area_y + area_h &&
      client_w >= area_w - 16 && client_h >= area_h - 64))
}

# Starts the program with extra environment assignments ("NAME=value"), then
# after "--" any arguments, waits for its window to be shown maximized in the
# work area, and sets window and the client area.
launch() {
  local assignments=()
  while (($#)) && [[ $1 != -- ]]; do assignments+=("$1"); shift; done
  (($#)) && shift
  local run=("$app")
  if $wine; then run=(wine "$app"); fi
  # The program's trace of what it does, in order (app/trace.h), begun anew
  # for each run; under Wine the program is given its path on drive Z:.
  : >"$trace"
  local traced=(BANDPASS_TRACE="$trace")
  if $wine; then traced=(BANDPASS_TRACE="Z:${trace//\//\\}"); fi
  env "${traced[@]}" "${assignments[@]}" "${run[@]}" "$@" >"$work/app.log" 2>&1 &
  app_pid=$!
  local how="${assignments[*]} $app $*"
  window=
  local until id
  # A limit on failure only: a cold Wine server on a busy machine takes its
  # time before the first window.
  until=$(deadline_in 120)
  while [ -z "$window" ]; do
    app_alive
    before "$until" || fail "no window titled Form1 within 120 s (started as $how)"
    for id in $(timeout 5 xdotool search --name '^Form1$' 2>/dev/null); do
      if timeout 5 xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then window=$id; fi
    done
    [ -n "$window" ] || sleep 0.05
  done
  until=$(deadline_in 10)
  while ! maximized; do
    app_alive
    before "$until" || fail "the window is not maximized: client area ${client_w:-?}x${client_h:-?} at (${client_x:-?}, ${client_y:-?}), work area ${area_w}x${area_h} at ($area_x, $area_y), $(xprop -id "$window" _NET_WM_STATE)"
    sleep 0.05
  done
  echo "window $window started as $how: client area ${client_w}x${client_h} at ($client_x, $client_y) in the work area ${area_w}x${area_h} at ($area_x, $area_y)"
}

# Closes the window with alt+F4; the program must end, status 0, within 30 s,
# a limit on failure only (the sanitizers' exit checks, a cold Wine, a busy
# machine). How soon a close ends a drawing is close_during_sweep's.
close_window() {
  local limit=30000
  timeout 10 xdotool windowactivate --sync "$window" key alt+F4 || fail "xdotool could not send alt+F4"
  local until status pid start
  start=$(now)
  until=$((start + limit * 1000000))
  while kill -0 "$app_pid" 2>/dev/null; do
    before "$until" || fail "the program was still running $limit ms after its window was closed"
    sleep 0.01
  done
  wait "$app_pid"
  status=$?
  pid=$app_pid
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status after its window was closed (pid $pid; output below)
$(cat "$work/app.log")"
  echo "ok: closed, status 0, $((($(now) - start) / 1000000)) ms after alt+F4"
}

# The program takes no command line, so the toolkit's own options must not
# reach it either. Were they honoured, the style sheet would turn the
# captions red, which the first check sees; -reverse (right to left) would
# hardly show on this window, but goes the same way.
printf 'QLabel { color: rgb(255, 0, 0); }\n' >"$work/red-captions.qss"
launch -- -reverse -stylesheet "$work/red-captions.qss"

# --- Acting and looking.

step=0
expect_seconds=15
# Waits until the screen shows what the checker is told to expect: every poll
# takes a fresh screenshot, so a check passes only once the program has
# caught up with the input. Keeps the last screenshot when time runs out.
expect() {
  local name=$1
  shift
  step=$((step + 1))
  local shot
  shot="$work/$(printf '%02d' "$step")-$name.ppm"
  local until
  until=$(deadline_in "$expect_seconds")
  while true; do
    app_alive
    if timeout 10 import -silent -window root "ppm:$shot" &&
      check_shot "$shot" "$@" >"$work/check.log" 2>&1; then
      echo "ok: $name"
      return 0
    fi
    if ! before "$until"; then
      cat "$work/check.log"
      fail "the screen did not show the expected state \"$name\" within $expect_seconds s" "$shot"
    fi
    sleep 0.05
  done
}

# Checks a screenshot (see e2e_checker check). Under Wine the plot goes to
# the Linux checker, the labels to the Windows one.
check_shot() {
  local shot=$1
  shift
  if ! $wine; then
    timeout 10 "$checker" check "$shot" "$client_x" "$client_y" "$@"
    return
  fi
  local scale=()
  ((ratio == 1)) || scale=(--ratio "$ratio")
  # The frames and the schematic go to the Linux checker with the plot: they
  # are the same on both platforms and hold no text of a font.
  local plot=() labels=()
  while (($#)); do
    case $1 in
      --plot) plot+=("$1" "$2"); shift 2 ;;
      --control|--picture) plot+=("$1" "$2" "$3" "$4" "$5"); shift 5 ;;
      --label) labels+=("$1" "$2" "$3" "$4" "$5"); shift 5 ;;
      *) labels+=("$1" "$2"); shift 2 ;;
    esac
  done
  timeout 10 env -u FONTCONFIG_FILE "$plot_checker" check "$shot" "$client_x" "$client_y" "${scale[@]}" "${plot[@]}" ||
    return 1
  ((${#labels[@]})) || return 0
  # Wine's drive Z: is the Unix root.
  timeout 30 wine "$checker" check "Z:${shot//\//\\}" "$client_x" "$client_y" "${scale[@]}" "${labels[@]}"
}

# Clicks at a control's centre, from its place in twips.
click() {
  app_alive
  local xy px py
  xy=$(env -u FONTCONFIG_FILE "$plot_checker" centre "$@") || fail "e2e_checker centre $*"
  read -r px py <<<"$xy"
  # The centre in logical pixels, the screen in device pixels.
  px=$((px * ratio)) py=$((py * ratio))
  local x=$((client_x + px)) y=$((client_y + py)) sync=(--sync)
  # xdotool's --sync waits for the pointer to move: for ever when it is
  # there already (the same button clicked twice in a row).
  [[ $(timeout 5 xdotool getmouselocation) == "x:$x y:$y "* ]] && sync=()
  timeout 10 xdotool mousemove "${sync[@]}" "$x" "$y" click 1 || fail "xdotool could not click at ($x, $y)"
}
# Clicks into a field, selects what it holds and types over it.
enter() {
  local text=$1
  shift
  click "$@"
  if ! timeout 10 xdotool key ctrl+a || ! timeout 20 xdotool type --delay 10 "$text"; then
    fail "xdotool could not type $text"
  fi
}

# The worked example typed into the five fields, then "Ampiezza" and "Fase "
# clicked.
plot_worked_example() {
  enter 1000 11400 1440 975 375
  enter 2000 13080 1440 975 375
  enter 50 13080 2040 975 375
  enter 5000 10920 4440 975 375
  enter 1 12840 4440 975 375
  click 13200 5520 1575 615
  click 13200 6720 1575 615
}

# The four result labels with their captions or values: Label3 (L1),
# Label4 (C1), Label20 (L2), Label21 (C2).
#
# The captions are checked as drawn: the checker renders the expected text
# with the label's font on this very display and compares the pixels, so the
# check reads the exact digits without an accessibility bus (which Xvfb and
# Qt do not provide without extra services) and without OCR.
labels() {
  local args=()
  local places=("11880 2640" "11880 3435" "11880 3045" "11880 3840")
  for i in 0 1 2 3; do
    # shellcheck disable=SC2206
    args+=(--label ${places[$i]} 8.25 "$1")
    shift
  done
  printf '%s\n' "${args[@]}"
}
mapfile -t captions < <(labels "L 1 (HY)" "C 1(F)" "L2 (Hy)" "C2(F)")
mapfile -t worked < <(labels 0.0159235668789809 7.96178343949045E-07 0.00398089171974522 3.18471337579618E-06)
fmax_echo=(--label 8880 6720 0 5000)  # Label16, in the window's default font

# Without fonts, the checker that renders the captions must find the face
# the program carries, and nothing of the host's.
if [ -n "$fonts" ]; then
  timeout 60 wine "$checker" fonts "Liberation Sans" >"$work/fonts.log" 2>&1 ||
    fail "the captions' fonts do not resolve to the face the program carries:
$(cat "$work/fonts.log")"
  sed 's/^/  /' "$work/fonts.log"
  # Every family the host's fontconfig knows, but the carried one.
  while IFS= read -r family; do
    [ "$family" = "Liberation Sans" ] && continue
    grep -qxF "family: $family" "$work/fonts.log" && fail "Wine sees the host's font family \"$family\""
  done < <(env -u FONTCONFIG_FILE fc-list : family | tr ',' '\n' | sort -u)
  echo "ok: the captions' fonts resolve to Liberation Sans, and Wine sees none of the host's fonts"
fi

# At 200 %, the first screen holds the frames of the buttons and of the
# fields (but Text3's, whose corner the Fmax caption covers) and the schematic.
layout=()
((ratio == 1)) || layout=(--control 13200 5520 1575 615 --control 13200 6720 1575 615 --control 13320 8040 1575 615
  --control 11400 1440 975 375 --control 13080 1440 975 375 --control 13080 2040 975 375
  --control 12840 4440 975 375 --picture 240 7560 8820 2490)

# On display: the grid alone and the labels' captions.
expect shown --plot grid "${captions[@]}" "${layout[@]}"
((ratio == 1)) || sed -n 's/^picture: /  the schematic: /p' "$work/check.log"

enter 1000 11400 1440 975 375  # Text1, f1
enter 2000 13080 1440 975 375  # Text5, f2
enter 50 13080 2040 975 375    # Text2, R
enter 5000 10920 4440 975 375  # Text3, Fmax
enter 1 12840 4440 975 375     # Text4, step

click 13200 5520 1575 615  # Command1, "Ampiezza"
expect amplitude --plot "grid,amplitude:$butterworth" "${worked[@]}" "${fmax_echo[@]}"

click 13200 6720 1575 615  # Command2, "Fase "
expect phase --plot "grid,amplitude:$butterworth,phase:$butterworth" "${worked[@]}" "${fmax_echo[@]}"

# Under the other conditions, the steps above are the test.
if $short; then
  close_window
  exit 0
fi

# A second design: the list's text typed over (Chebyschev halves R), a step
# of 2.
enter Chebyschev 12195 480 1575 315  # Combo1
enter 2 12840 4440 975 375
click 13200 5520 1575 615
history="grid,amplitude:$butterworth,phase:$butterworth,grid,amplitude:$chebyschev"
expect chebyschev --plot "$history" --design-labels "$chebyschev"
click 13200 6720 1575 615
expect chebyschev-phase --plot "$history,phase:$chebyschev" --design-labels "$chebyschev"

click 13320 8040 1575 615  # Command3, "Reset": the grid alone, the labels kept
expect reset --plot grid --design-labels "$chebyschev"

# A long click: "Ampiezza" with Fmax 5e7 and a step of 1 computes fifty
# million points. The window shows the curve as the sweep draws it: a
# screenshot taken meanwhile shows it from the left edge of the plot to a
# column short of the right end, without gaps, and once the sweep is done it
# reaches the right edge.
#
# The test makes "meanwhile" happen rather than hope for it: it holds the
# program (SIGSTOP stops all its threads, so the sweep can neither go on nor
# end) for each look, and lets it go only for a moment in between. The X
# server keeps what the window last showed, and queues what is sent to the
# program while it is held.
#
# All the while the program answers the window system: the window
# manager's ping (_NET_WM_PING, sent by wm_ping.py) on X11, WM_NULL (posted,
# then sent with SendMessageTimeout by wm_null_probe.exe, which also asks
# IsHungAppWindow) under Wine. Each ask goes with the program held, the
# curve seen unfinished before and after it; the program's trace
# (app/trace.h, BANDPASS_TRACE) must show it taken up before the drawing
# ended, which a sweep that kept the event loop to itself would fail however
# fast the machine. A window manager offers to kill a program that does not
# answer; Windows greys its window as "(Not Responding)" and offers to close
# it.

# Holds the program: returns once every thread of it has stopped.
hold() {
  kill -STOP "$app_pid" 2>/dev/null || app_alive
  local until task state stopped
  until=$(deadline_in 10)
  while true; do
    stopped=true
    for task in /proc/"$app_pid"/task/*/stat; do
      state=$(cut -d')' -f2 "$task" 2>/dev/null | cut -d' ' -f2)
      [[ -z $state || $state == [tTZX] ]] || stopped=false
    done
    $stopped && break
    before "$until" || fail "the program did not stop within 10 s of SIGSTOP"
    sleep 0.01
  done
}
let_go() { kill -CONT "$app_pid" 2>/dev/null; }

# Takes a screenshot into shot and sets first, last, columns and edge: how far
# the blue curve reaches across the plot (see e2e_checker reach).
measure_reach() {
  timeout 10 import -silent -window root "ppm:$shot" || fail "import could not take a screenshot"
  read -r first last columns edge < <(timeout 10 "$plot_checker" reach "$shot" "$client_x" "$client_y") ||
    fail "e2e_checker reach $shot"
}
growing() { ((first == 0 && last >= 0 && columns == last + 1 && last < edge - 20)); }
# A look, the program held, that must show the curve still growing: what was
# sent to the program since it was seen growing meets it in the sweep.
# The screen can lag the program by a paint: the program's trace must also
# show the drawing not yet ended since the click that began it.
still_growing() {
  step=$((step + 1))
  shot="$work/$(printf '%02d' "$step")-$1.ppm"
  measure_reach
  growing || fail "$2 (columns $first to $last of 0 to $edge)" "$shot"
  if trace_after "$sweep_mark" | grep -qx drawing-end; then
    fail "$2: the program's trace shows the drawing ended" "$shot"
  fi
}
# Sends a click with the program held, then lets it go a moment at a time,
# holding it for each look, until a look shows the curve growing: part of
# it, from the left edge, but not all of it. Returns with the program held.
# Names the screenshot after $1; the rest are click's arguments.
click_and_await_growing() {
  local name=$1 until
  shift
  step=$((step + 1))
  shot="$work/$(printf '%02d' "$step")-$name.ppm"
  hold
  sweep_mark=$(trace_lines)
  click "$@"
  # Limits on failure only: 30 s of the program let go (the looks, with it
  # held, do not count), and 10 minutes in all.
  local ran=0 went
  until=$(deadline_in 600)
  while true; do
    went=$(now)
    let_go
    # The moment the program runs between two looks: it draws a slice or
    # two, never a whole sweep of this length.
    sleep 0.01
    hold
    ran=$((ran + $(now) - went))
    measure_reach
    growing && break
    ((last == edge)) && fail "no look showed the curve growing: the first with blue points shows columns $first to $last of 0 to $edge" "$shot"
    ((ran < 30000000000)) || fail "no blue curve grew in the plot in 30 s of the program let go (columns $first to $last)" "$shot"
    before "$until" || fail "no blue curve grew in the plot within 10 minutes (columns $first to $last)" "$shot"
  done
}
# Reads into line the next word of the pinger (wm_ping.py or
# wm_null_probe.exe), passing over anything else Wine may print, within
# $1 seconds.
pinger_says() {
  local until
  until=$(deadline_in "$1")
  while before "$until"; do
    read -r -t "$1" line <&"$ping_out" || return 1
    line=${line%$'\r'}
    case $line in
      ready* | sent | answered* | "no answer"* | "called hung" | "the window is gone" | pings:* | WM_NULL:*) return 0 ;;
    esac
  done
  return 1
}
long_click() {
  local first last columns edge until shot start status line i ping_in ping_out
  enter 50000000 10920 4440 975 375  # Text3, Fmax
  enter 1 12840 4440 975 375         # Text4, step
  start=$(now)
  click_and_await_growing long-click-midway 13200 5520 1575 615  # Command1, "Ampiezza"
  echo "ok: long-click-midway (the curve covers plot columns 0 to $last of 0 to $edge)"
  # The window system's ask, with a limit on failure only (the order below
  # is the test): the window manager's ping on X11, WM_NULL under Wine.
  local ping_line mark order what
  if $wine; then
    what=wm_null_probe.exe
    coproc pinger { exec wine "$probe" Form1 60000 2>&1; }
  else
    what=wm_ping.py
    coproc pinger { exec "$python" "$here/wm_ping.py" "$window" 60 2>&1; }
  fi
  ping_pid=$!
  # The pinger's output through a copy of bash's descriptor, which bash
  # closes as soon as the pinger ends: its last word stays readable.
  ping_in=${pinger[1]}
  exec {ping_out}<&"${pinger[0]}"
  pinger_says 60 || fail "$what did not start: $line"
  [[ $line == ready* ]] || fail "$what did not start: $line"
  if $wine; then ping_line=wm-null; else ping_line="client-message ${line#ready }"; fi
  for i in 1 2 3 4; do
    # Sent while the program is held: it meets the ask in the middle of its
    # sweep, and must take it up there, before the drawing ends.
    mark=$(trace_lines)
    echo ping >&"$ping_in"
    pinger_says 30 || fail "$what did not send ask $i within 30 s"
    [[ $line == sent ]] || fail "$what: $line"
    let_go
    pinger_says 120 || fail "$what gave no word within 120 s of ask $i"
    hold
    order=$(trace_after "$mark" | awk -v ping="$ping_line" '
      $0 == ping { print "answered after " ends + 0 " slices"; found = 1; exit }
      $0 == "slice-end" { ends++ }
      $0 == "drawing-end" { print "the drawing ended first"; exit }
      END { if (!found && !NR) print "no trace" }')
    echo "  ask $i: $line; in the program's trace, $order"
    [[ $line == answered* ]] || fail "the program did not answer the window system during the long click ($line)"
    [[ $order == "answered after "* ]] ||
      fail "the program did not take up the window system's ask during the sweep: $order"
    still_growing "long-click-ping-$i" "the sweep was not seen unfinished after ask $i"
  done
  let_go
  step=$((step + 1))
  shot="$work/$(printf '%02d' "$step")-long-click-done.ppm"
  until=$(deadline_in 90)
  while true; do
    app_alive
    measure_reach
    ((first == 0 && last == edge && columns == edge + 1)) && break
    before "$until" || fail "the long sweep did not reach the right edge within 90 s (columns $first to $last)" "$shot"
    sleep 0.2
  done
  echo "ok: long-click-done (after $((($(now) - start) / 1000000)) ms, the held looks included, the curve covers plot columns 0 to $edge)"
  exec {ping_in}>&-
  pinger_says 60 && echo "  $line"
  wait "$ping_pid"
  status=$?
  exec {ping_out}<&-
  ping_pid=
  [ "$status" -eq 0 ] || fail "the program did not answer every ask of the window system during the long click"
  echo "ok: answered the window system during the long click"
}
long_click

# Under Wine, the steps above are the test: close the window and end.
if $wine; then
  close_window
  exit 0
fi


# Input during a long click is handled as it comes, and what the clicks
# draw follows the curve being drawn. A click of 2^28 points is seen
# growing, with the program held (see click_and_await_growing); all the
# input below is then sent while it is held, so that the program meets every
# event of it in the middle of that sweep, on any machine: "Fase " and
# "Ampiezza" again (their curves queue behind the one being drawn), the
# list opened with its arrow and closed with Escape, a click into f1 typing
# "1500" over its text, Tab on to R and "2500" typed over R's, and "Reset".
# Let go, the program must show the grid alone: "Reset" ended the drawing
# and dropped the queued curves. Had a key gone to another field than the
# one focused by then, f1 or R would read otherwise: a short "Ampiezza"
# afterwards must plot the design they give and show its component values,
# and with no curve but its own, so nothing queued before the "Reset" drew
# after it.
input_during_drawing() {
  local first last columns edge shot start
  click 13320 8040 1575 615         # Command3, "Reset": no curve to start with
  expect during-reset --plot grid
  enter 268435456 10920 4440 975 375  # Text3, Fmax: 2^28 points at a step of 1
  click_and_await_growing during-midway 13200 5520 1575 615  # Command1, "Ampiezza"
  click 13200 6720 1575 615         # Command2, "Fase "
  click 13200 5520 1575 615         # Command1, "Ampiezza" again, after the phase
  click 13545 480 180 315           # the list's arrow: the list opens
  timeout 10 xdotool key Escape || fail "xdotool could not send Escape"
  enter 1500 11400 1440 975 375     # Text1, f1
  timeout 10 xdotool key Tab ctrl+a || fail "xdotool could not send Tab and ctrl+a"
  timeout 20 xdotool type --delay 10 2500 || fail "xdotool could not type 2500"
  click 13320 8040 1575 615         # Command3, "Reset", during the drawing
  still_growing during-input-sent "the sweep was not unfinished once all the input was sent"
  start=$(now)
  let_go
  expect during-reset-clear --plot grid
  echo "  the grid alone $((($(now) - start) / 1000000)) ms after the program was let go"
  local typed=1500/2000/2500/5000/1/Chebyschev
  enter 5000 10920 4440 975 375     # Text3, Fmax
  click 13200 5520 1575 615         # Command1, "Ampiezza"
  expect during-typed --plot "grid,amplitude:$typed" --design-labels "$typed" "${fmax_echo[@]}"
}
input_during_drawing

# Closing during a long click ends the program at once: no slice of drawing
# begins after the window is asked to close, as the program's trace shows,
# and the program ends with status 0. The request is the one a window
# manager sends for alt+F4 or the close button, WM_DELETE_WINDOW, sent with
# the program held in the middle of its sweep, so that it meets the request
# while drawing. The time to the exit is printed; its limit is one on
# failure only (longer under the sanitizers, whose exit checks take time).
close_during_sweep() {
  local first last columns edge shot start status limit=${BANDPASS_E2E_EXIT_MS:-30000} after
  click 13320 8040 1575 615          # Command3, "Reset"
  expect close-reset --plot grid
  enter 50000000 10920 4440 975 375  # Text3, Fmax
  click_and_await_growing close-midway 13200 5520 1575 615  # Command1, "Ampiezza"
  "$python" - "$window" <<'PYTHON' || fail "could not ask the window to close"
import sys
from Xlib import X, display, protocol
d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1], 0))
protocols = d.intern_atom("WM_PROTOCOLS")
message = protocol.event.ClientMessage(
    window=window, client_type=protocols,
    data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
window.send_event(message, event_mask=0)
d.sync()
PYTHON
  still_growing close-asked "the sweep was not unfinished when the window was asked to close"
  start=$(now)
  let_go
  local until=$((start + limit * 1000000))
  while kill -0 "$app_pid" 2>/dev/null; do
    before "$until" || fail "the program was still running $limit ms after it was asked to close during a sweep"
    sleep 0.01
  done
  wait "$app_pid"
  status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status when asked to close during a sweep (output below)
$(cat "$work/app.log")"
  after=$(trace_after "$sweep_mark" | awk '
    $0 == "close" { closed = 1; next }
    closed && $0 == "slice-begin" { began++ }
    END { print (closed ? "closed" : "never-closed"), began + 0 }')
  [[ $after == "closed 0" ]] ||
    fail "the program's trace does not show a close with no slice of drawing after it: $after (trace: $(trace_after "$sweep_mark" | sort | uniq -c | tr '\n' ' '))"
  echo "ok: closed during a sweep, status 0, no slice begun after the close, $((($(now) - start) / 1000000)) ms after it was let go"
}
close_during_sweep
launch

# --- Closing: alt+F4 through openbox asks the window to close, as its close
# button does; the program must then end at once, successfully.
close_window

# --- Runs that start the program again, each with its own environment.

# Every label that shows a caption, placed in twips with its font size: the
# static captions, the blue and red scale labels and the title.
mapfile -t all_captions < <(printf '%s\n' \
  --label 12360 240 8.25 "Passa velta tipo:" --label 12600 1560 8.25 f1 --label 14280 1560 8.25 f2 \
  --label 14280 2160 8.25 R --label 10680 2640 8.25 "L 1( Hy)" --label 10680 3045 8.25 "L2(Hy)" \
  --label 10680 3435 8.25 "C1 (F)" --label 10680 3840 8.25 "C2 (F)" --label 11880 4560 8.25 Fmax \
  --label 13920 4440 8.25 passo --label 9240 120 9.75 "Att. 0dB" --label 9240 6240 8.25 "Att. -40 dB" \
  --label 10080 120 8.25 "Fase 20°/div." --label 10320 6240 8.25 "Fase 0°" --label 8760 6480 9.75 Freq.max \
  --label 120 6840 18 "Filtri passa velta tipo  Butterworth / Chebyschev.")

# Measures on a fresh screenshot the contrast of the plot's colours against
# its background and of each label's text against its own background (WCAG 2
# ratios, at least 3 : 1), and prints the figures.
contrast() {
  local name=$1
  shift
  step=$((step + 1))
  local shot
  shot="$work/$(printf '%02d' "$step")-$name.ppm"
  app_alive
  timeout 10 import -silent -window root "ppm:$shot" || fail "no screenshot for the contrast \"$name\""
  echo "contrast ($name):"
  timeout 10 "$checker" contrast "$shot" "$client_x" "$client_y" "$@" >"$work/contrast.log" 2>&1
  local status=$?
  sed 's/^/  /' "$work/contrast.log"
  [ "$status" -eq 0 ] || fail "a contrast below 3 : 1 in \"$name\"" "$shot"
  echo "ok: contrast $name"
}

# --- A dark colour scheme: GTK's dark Adwaita theme, which Qt's GTK platform
# theme turns into a dark palette (window background 50, 50, 50). The window
# keeps its light colours, so the screen must show what the default desktop
# shows, with the same contrast. The theme also brings GTK's default font,
# which Label16 uses; the checker runs under the same theme, so it renders
# the expected caption with that font too.
if ! dpkg-query -W -f='${Status}' qt6-gtk-platformtheme 2>/dev/null | grep -q 'install ok installed'; then
  fail "qt6-gtk-platformtheme is missing (scripts/setup.sh installs it)"
fi
export GTK_THEME=Adwaita:dark QT_QPA_PLATFORMTHEME=gtk3
launch QT_LOGGING_RULES=qt.core.library=true
grep -q 'libqgtk3.so" loaded library' "$work/app.log" ||
  fail "the program did not load Qt's GTK platform theme, so the dark scheme was not tried"
expect dark-shown --plot grid "${captions[@]}"
plot_worked_example
both_curves="grid,amplitude:$butterworth,phase:$butterworth"
expect dark-phase --plot "$both_curves" "${worked[@]}" "${fmax_echo[@]}"
contrast dark --plot "$both_curves" "${all_captions[@]}" "${worked[@]}" "${fmax_echo[@]}"
close_window
unset GTK_THEME QT_QPA_PLATFORMTHEME

# --- The same window on the default desktop, for the contrast figures beside
# the dark ones.
launch
plot_worked_example
expect default-phase --plot "$both_curves" "${worked[@]}" "${fmax_echo[@]}"
contrast default --plot "$both_curves" "${all_captions[@]}" "${worked[@]}" "${fmax_echo[@]}"
close_window

# --- What a screen reader reads: the accessibility tree through the AT-SPI
# bus, in a D-Bus session of its own. atspi_tree.py starts the program with
# its accessibility bridge on, prints the tree and checks the names and
# label relations; it ends the program itself, and the pid it leaves is
# stopped on the way out whatever happens.
command -v dbus-run-session >/dev/null || fail "dbus-run-session is missing (scripts/setup.sh installs dbus)"
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing (scripts/setup.sh installs it)"
# A GTK program run earlier on this display (the dark theme's run) may have
# left the address of its own accessibility bus on the root window, where the
# client would look first; without it, the client and the program both ask
# this session for its bus.
timeout 5 xprop -root -remove AT_SPI_BUS 2>/dev/null
timeout -k 5 60 dbus-run-session -- "$python" "$here/atspi_tree.py" "$app" 20 "$work/atspi.pid" >"$work/atspi.log" 2>&1
atspi_status=$?
atspi_pid=$(cat "$work/atspi.pid" 2>/dev/null || true)
if [ -n "$atspi_pid" ] && kill -0 "$atspi_pid" 2>/dev/null; then
  echo "the program read through AT-SPI was still running; stopping it"
  kill -KILL "$atspi_pid" 2>/dev/null
fi
echo "accessibility tree read through AT-SPI:"
grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' -e '^X connection' "$work/atspi.log" | sed 's/^/  /'
[ "$atspi_status" -eq 0 ] || { cp "$work/atspi.log" "$work/app.log"; fail "the accessibility tree read through AT-SPI is not as expected (status $atspi_status)"; }
echo "ok: accessibility tree"
