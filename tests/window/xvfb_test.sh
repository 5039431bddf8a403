#!/usr/bin/env bash
# The real kova in a window under Xvfb: its title and working folder, the banner in yellow, the
# sky prompt in light grey, a typed key, and the close button (or SIGINT) ending it with exit code
# 0. Also the start-up failures: no sound device (111) and a display without OpenGL (1).
#   xvfb_test.sh KOVA CLOSE_WINDOW_HELPER
set -uo pipefail

kova=$(readlink -f "$1")
close_window=$(readlink -f "$2")
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/install-deps.sh)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/kova.log" ] && sed 's/^/  kova: /' "$work/kova.log"
  exit 1
}

# Starts an X server on a free display and sets DISPLAY to it.
start_xvfb() {
  local fd_file=$work/display.${#pids[@]}
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$fd_file" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do
    [ -s "$fd_file" ] && { DISPLAY=":$(head -1 "$fd_file")"; return 0; }
    sleep 0.05
  done
  return 1
}

# Waits up to $1 seconds for process $2 to end and sets exit_code to its exit code.
wait_exit() {
  for _ in $(seq $(($1 * 20))); do
    kill -0 "$2" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$2" 2>/dev/null && return 1
  exit_code=0
  wait "$2" || exit_code=$?
}

# Pixels of colour $1 (hex) in the region $2 (WxH+X+Y) of the last screenshot.
count() {
  convert "$work/shot.png" -crop "$2" +repage -fill black +opaque "#$1" -fill white -opaque "#$1" \
    -format '%[fx:round(mean*w*h)]' info:
}
nonblack() {
  convert "$work/shot.png" -crop "$1" +repage -fill white +opaque '#000000' \
    -format '%[fx:round(mean*w*h)]' info:
}
shot() { import -window "$wid" "$work/shot.png" 2>/dev/null; }
# Takes screenshots until colour $1 shows in region $2, for at most 10 s.
await_colour() {
  for _ in $(seq 100); do
    shot && [ "$(count "$1" "$2")" -gt 0 ] && return 0
    sleep 0.1
  done
  return 1
}

export DISPLAY
start_xvfb || fail "Xvfb did not start"

# No sound device: OpenAL Soft offers none when only an unknown backend is allowed.
code=$(cd "$work" && ALSOFT_DRIVERS=no-such-backend timeout 10 "$kova" 2>/dev/null; echo $?)
[ "$code" = 111 ] || fail "without a sound device the exit code is $code, not 111"

# From here on OpenAL Soft's null output stands in for a sound device.
export ALSOFT_DRIVERS=null

# Started from another folder, the program moves to its own.
cd "$work"
"$kova" 2>"$work/kova.log" &
kova_pid=$!
pids+=("$kova_pid")
wid=$(timeout 10 xdotool search --sync --name '^KOVA v3\.06' | head -1)
[ -n "$wid" ] || fail "no window titled KOVA v3.06 within 10 s"
title=$(xdotool getwindowname "$wid")
[ "$title" = "KOVA v3.06: G/T computed with pattern rotation and 91 external matrixes" ] ||
  fail "window title: $title"
[ "$(readlink "/proc/$kova_pid/cwd")" = "$(dirname "$kova")" ] ||
  fail "working folder $(readlink "/proc/$kova_pid/cwd"), not $(dirname "$kova")"
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 640x400 ] || fail "window of $geometry pixels"
# Without a window manager the window sits at -1,-1; bring all of it onto the screen.
xdotool windowmove --sync "$wid" 0 0

# The banner " KOVA_V3-06" in yellow on row 1: columns 2 to 11, all its pixels yellow.
await_colour FFFF55 81x16+8+0 || fail "no yellow banner on row 1"
yellow=$(count FFFF55 81x16+8+0)
[ "$yellow" -ge 100 ] || fail "only $yellow yellow pixels in the banner"
[ "$(nonblack 81x16+8+0)" = "$yellow" ] || fail "pixels of other colours in the banner"
[ "$(nonblack 8x16+0+0)" = 0 ] || fail "the banner's leading blank is not blank"

# The sky prompt " Enter   Sky Temperature (K)? " in light grey on row 3 (columns 2 to 29).
await_colour AAAAAA 240x16+0+32 || fail "no light grey prompt on row 3"
grey=$(count AAAAAA 232x16+8+32)
[ "$grey" -ge 150 ] || fail "only $grey light grey pixels in the sky prompt"
[ "$(nonblack 232x16+8+32)" = "$grey" ] || fail "pixels of other colours in the sky prompt"

# A typed digit appears in column 31 behind "? " (pixel rows above the text cursor's line).
xdotool windowfocus --sync "$wid"
xdotool type --delay 50 7
await_colour AAAAAA 8x14+240+32 || fail "the typed 7 does not show in column 31"

# The close button (WM_DELETE_WINDOW) ends the program at once with exit code 0.
"$close_window" "$wid" || fail "cannot send the window its close request"
wait_exit 10 "$kova_pid" || fail "still running 10 s after the window was closed"
[ "$exit_code" = 0 ] || fail "exit code $exit_code after closing the window"

# Ctrl+C in the terminal that started it (SIGINT) is a close request too: files closed, code 0.
"$kova" 2>"$work/kova.log" &
kova_pid=$!
pids+=("$kova_pid")
timeout 10 xdotool search --sync --name '^KOVA v3\.06' >/dev/null || fail "no second window"
kill -INT "$kova_pid"
wait_exit 10 "$kova_pid" || fail "still running 10 s after SIGINT"
[ "$exit_code" = 0 ] || fail "exit code $exit_code after SIGINT"

# A display without OpenGL (GLX) ends the program with exit code 1.
start_xvfb -extension GLX || fail "the second Xvfb did not start"
code=$(timeout 10 "$kova" 2>/dev/null; echo $?)
[ "$code" = 1 ] || fail "without OpenGL the exit code is $code, not 1"

echo "window test passed"
