#!/usr/bin/env bash
# The real kova in a window under Xvfb, one concern per call, each with an X server of its own:
#   start_failures  the command line (--help, an option without its value), no display and a
#                   display without OpenGL (1, with a message of the program's own that names
#                   the terminal version), no sound device (111)
#   keys            its title, working folder and size, the banner in yellow, the sky prompt in
#                   light grey; keys typed as a user types them (Ctrl+H, Ctrl+M, Ctrl+I, Ctrl+3,
#                   Ctrl+Enter, é) with what they show; Ctrl+Break at a prompt ending it with 0
#   ends            Ctrl+Break at the end prompt; the title naming a table typed with é, and the
#                   window's class; the close button, the window destroyed by another client,
#                   SIGINT and SIGTERM, each ending it at once with 0 and no message; the X server
#                   going away (1, with a message of the program's own)
#   out_of_memory   running out of memory (an allocation-failing library) in the program's
#                   thread, in the window's own, and in every thread, and as the window opens: the
#                   program's own message and exit code 1, never an abort
# Every wait ends after 10 s, which only a hang reaches however busy the machine is; each end
# says how long it took.
#   xvfb_test.sh KOVA HELPER CONCERN [FAIL_ALLOC]
set -uo pipefail

kova=$(readlink -f "$1")
helper=$(readlink -f "$2")
concern=$3
fail_alloc=${4:+$(readlink -f "$4")}
for tool in Xvfb xdotool xprop import convert compare; do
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
  echo "FAIL: $concern: $*"
  [ -s "$work/kova.log" ] && sed 's/^/  kova: /' "$work/kova.log"
  exit 1
}

# The time in microseconds, and whether fewer than 10 s have passed since time $1.
clock_us() { echo "${EPOCHREALTIME/[.,]/}"; }
within_limit() { (($(clock_us) - $1 < 10000000)); }
# The seconds from time $1 to now, to the hundredth.
seconds_since() {
  local us=$(($(clock_us) - $1))
  printf '%d.%02d' $((us / 1000000)) $((us % 1000000 / 10000))
}

# Starts an X server on a free display and sets DISPLAY to it, and xvfb_pid. Without -noreset
# the server would reset whenever its last client leaves, refusing connections for a moment and
# forgetting the keys bound below.
start_xvfb() {
  local fd_file=$work/display.${#pids[@]} start
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  start=$(clock_us)
  while within_limit "$start"; do
    [ -s "$fd_file" ] && { DISPLAY=":$(head -1 "$fd_file")"; return 0; }
    sleep 0.05
  done
  return 1
}

# Waits for process $1 to end after $2 (what ended it, done at time $3), sets exit_code to its
# exit code and says how long the end took.
await_end() {
  while kill -0 "$1" 2>/dev/null; do
    within_limit "$3" || fail "still running 10 s after $2"
    sleep 0.02
  done
  exit_code=0
  wait "$1" || exit_code=$?
  echo "ended $(seconds_since "$3") s after $2"
}
# The same for an end that is a normal one: exit code 0 and no message.
await_normal_end() {
  await_end "$@"
  [ "$exit_code" = 0 ] || fail "exit code $exit_code after $2"
  [ -s "$work/kova.log" ] && fail "a message after $2"
  return 0
}

# Starts kova in the background from the work folder, sets kova_pid and wid (its window, moved
# fully onto the screen, as Xvfb runs no window manager that would place it) and focuses it.
start_kova() {
  (cd "$work" && exec env "$@" "$kova") 2>"$work/kova.log" &
  kova_pid=$!
  pids+=("$kova_pid")
  wid=$(timeout 10 xdotool search --sync --name '^KOVA v3\.06' | head -1)
  [ -n "$wid" ] || fail "no window titled KOVA v3.06 within 10 s"
  timeout 10 xdotool windowmove --sync "$wid" 0 0 || fail "the window did not move within 10 s"
  timeout 10 xdotool windowfocus --sync "$wid" || fail "the window took no focus within 10 s"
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
  local start
  start=$(clock_us)
  while within_limit "$start"; do
    shot && [ "$(count "$1" "$2")" -gt 0 ] && return 0
    sleep 0.1
  done
  return 1
}
# The region of the cell in row $1, column $2: 8x16 pixels.
cell() { echo "8x16+$((($2 - 1) * 8))+$((($1 - 1) * 16))"; }
# Whether that cell of the last screenshot shows character code $3, light grey on black, pixel
# for pixel as the glyph that the helper draws.
cell_is() {
  [ -s "$work/glyph$3.ppm" ] || "$helper" glyph "$3" >"$work/glyph$3.ppm"
  convert "$work/shot.png" -crop "$(cell "$1" "$2")" +repage "$work/cell.png"
  [ "$(compare -metric AE "$work/cell.png" "$work/glyph$3.ppm" null: 2>&1)" = 0 ]
}
# Takes screenshots until cell_is holds, for at most 10 s.
await_cell() {
  local start
  start=$(clock_us)
  while within_limit "$start"; do
    shot && cell_is "$@" && return 0
    sleep 0.1
  done
  return 1
}
# The code of character $1.
ord() { printf '%d' "'$1"; }
# A far-field table $1 that ends after the data lines 13 and 14 below twelve lines of head, the
# azimuths of those two lines 0 and $2 degrees.
short_table() {
  for n in $(seq 12); do echo "head line $n"; done
  echo "  0   -90.0 -28.47  -3.48     -3.47"
  echo "  $2   -90.0 -28.47  -3.48     -3.47"
} >"$1"
# The opening dialogue with the table $1, typed once the table-name prompt shows; the two
# temperatures, typed during the start-up pause, wait in the keyboard queue for their entries.
open_table() {
  xdotool type 10
  xdotool key Return
  xdotool type 290
  xdotool key Return
  await_colour AAAAAA 296x16+0+80 || fail "no table-name prompt on row 6 for $1"
  xdotool type "$1"
  xdotool key Return
}

# An X server of its own, with OpenAL Soft's null output standing in for a sound device, and é
# on a key of its own, as on a keyboard that has it.
start_display() {
  export DISPLAY
  start_xvfb || fail "Xvfb did not start"
  export ALSOFT_DRIVERS=null
  "$helper" bind eacute || fail "cannot give é a key"
}

test_start_failures() {
  # The command line, before anything opens: --help says how, anything else is refused.
  out=$("$kova" --help 2>&1)
  [ $? = 0 ] && [ "$(head -1 <<<"$out")" = "Usage: kova [-display NAME] [--help]" ] ||
    fail "--help: $out"
  out=$("$kova" -display 2>&1)
  [ $? = 2 ] && [ "$out" = "kova: -display needs a value (kova --help shows the usage)" ] ||
    fail "-display without a value: $out"

  # Without a display: exit code 1 and the program's own message, which names the terminal version
  # beside the program, and the sound device, which is never opened, leaves no complaint of its
  # sound library.
  tty_line="kova: the terminal version needs no display: $(dirname "$kova")/kova-tty"
  message=$(cd "$work" && env -u DISPLAY ALSOFT_DRIVERS=null timeout 10 "$kova" 2>&1)
  code=$?
  [ "$code" = 1 ] || fail "without a display the exit code is $code, not 1"
  [ "$message" = "kova: no X display (DISPLAY is not set)"$'\n'"$tty_line" ] ||
    fail "without a display: $message"

  export DISPLAY
  start_xvfb || fail "Xvfb did not start"

  # No sound device: OpenAL Soft offers none when only an unknown backend is allowed.
  code=$(cd "$work" && ALSOFT_DRIVERS=no-such-backend timeout 10 "$kova" 2>"$work/kova.log"; echo $?)
  [ "$code" = 111 ] || fail "without a sound device the exit code is $code, not 111"

  # A display without OpenGL (GLX) ends the program with exit code 1 and the program's message.
  start_xvfb -extension GLX || fail "the second Xvfb did not start"
  message=$(timeout 10 "$kova" 2>&1)
  code=$?
  [ "$code" = 1 ] || fail "without OpenGL the exit code is $code, not 1"
  [ "$message" = "kova: the X display $DISPLAY offers no OpenGL (GLX)"$'\n'"$tty_line" ] ||
    fail "without OpenGL: $message"
}

test_keys() {
  start_display

  # The start screen, keys at the three prompts of the opening dialogue, Ctrl+Break at one.
  # Started from another folder, the program moves to its own.
  start_kova
  title=$(xdotool getwindowname "$wid")
  [ "$title" = "KOVA v3.06: G/T computed with pattern rotation and 91 external matrixes" ] ||
    fail "window title: $title"
  [ "$(readlink "/proc/$kova_pid/cwd")" = "$(dirname "$kova")" ] ||
    fail "working folder $(readlink "/proc/$kova_pid/cwd"), not $(dirname "$kova")"
  geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = 640x400 ] || fail "window of $geometry pixels"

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
  xdotool type --delay 50 7
  await_colour AAAAAA 8x14+240+32 || fail "the typed 7 does not show in column 31"

  # Ctrl+H takes the 5 back and Ctrl+Enter does not end the entry: the 1 typed last follows the 7.
  # Keys arrive in the order typed, so once the 1 shows the others have been handled.
  xdotool type 5
  xdotool key ctrl+h ctrl+Return
  xdotool type 1
  await_cell 3 32 "$(ord 1)" || fail "typed 7 5 Ctrl+H Ctrl+Enter 1: no 1 in column 32 of row 3"
  [ "$(nonblack "$(cell 3 31)")" -gt 0 ] || fail "the 7 in column 31 has gone"
  [ "$(nonblack 8x14+256+32)" = 0 ] || fail "something in column 33 behind the 1"

  # Ctrl+M ends the entry as Enter does: the earth prompt follows on row 4.
  xdotool key ctrl+m
  await_colour AAAAAA 240x16+0+48 || fail "Ctrl+M did not end the sky entry"
  xdotool type 290
  xdotool key Return

  # The table-name prompt on row 6, the entry from column 39. Ctrl+I feeds blanks behind "ab" up to
  # the next multiple of 8 (6 blanks, columns 41 to 46); Ctrl+3 and Ctrl+Enter add nothing; é goes
  # in as code 130 of the code page and shows its glyph in column 47; x follows in column 48.
  await_colour AAAAAA 296x16+0+80 || fail "no table-name prompt on row 6"
  xdotool type ab
  xdotool key ctrl+i ctrl+3 ctrl+Return
  xdotool type éx
  await_cell 6 48 "$(ord x)" ||
    fail "typed a b Ctrl+I Ctrl+3 Ctrl+Enter é x: no x in column 48 of row 6"
  cell_is 6 39 "$(ord a)" && cell_is 6 40 "$(ord b)" || fail "no ab in columns 39 and 40"
  [ "$(nonblack 48x16+320+80)" = 0 ] || fail "columns 41 to 46 are not blank"
  cell_is 6 47 130 || fail "column 47 does not show the glyph of code 130 (é)"

  # Ctrl+Break while the entry waits ends the program at once: exit code 0, no message.
  start=$(clock_us)
  xdotool key ctrl+Break
  await_normal_end "$kova_pid" "Ctrl+Break at a prompt" "$start"
}

test_ends() {
  start_display

  # Ctrl+Break at the end prompt. A far-field table whose first two azimuths lie 2 degrees apart
  # ends the program through the end prompt at once (the resolution is checked first): twelve
  # lines of head, then data lines 13 and 14.
  short_table "$work/coarse.txt" 2
  start_kova
  open_table "$work/coarse.txt"
  # "Press any key to continue" in light grey in row 25, columns 1 to 25.
  await_colour AAAAAA 200x16+0+384 || fail "no end prompt on row 25"
  start=$(clock_us)
  xdotool key ctrl+Break
  await_normal_end "$kova_pid" "Ctrl+Break at the end prompt" "$start"

  # --- The title shows the table's name as typed: é (code 130 of the code page) is UTF-8 in the
  # names that window managers read today, Latin-1 in the older ones, and the icon's title is the
  # window's. Lines 13 and 14 of the table pass the resolution check, after which the title names
  # it; the table then runs out.
  short_table "$work/tést.txt" 1
  start_kova
  open_table "$work/tést.txt"
  # xprop in the C locale shows every byte beyond ASCII as an octal escape, whatever the type, so
  # the types are compared too.
  names() { LC_ALL=C xprop -id "$wid" _NET_WM_NAME _NET_WM_ICON_NAME WM_NAME WM_ICON_NAME; }
  start=$(clock_us)
  while within_limit "$start"; do
    names | grep -q FFTab && break
    sleep 0.1
  done
  expected() { printf '%s = "KOVA v3.06         FFTab: %s/t%sst.txt"\n' "$1" "$work" "$2"; }
  [ "$(names)" = "$(expected '_NET_WM_NAME(UTF8_STRING)' '\303\251'
    expected '_NET_WM_ICON_NAME(UTF8_STRING)' '\303\251'
    expected 'WM_NAME(STRING)' '\351'; expected 'WM_ICON_NAME(STRING)' '\351')" ] ||
    fail "the window's names: $(names)"
  # Its class, by which window managers and task bars name and group it.
  class=$(xprop -id "$wid" WM_CLASS)
  [ "$class" = 'WM_CLASS(STRING) = "kova", "Kova"' ] || fail "the window's class: $class"
  start=$(clock_us)
  xdotool key ctrl+Break
  await_normal_end "$kova_pid" "Ctrl+Break (title run)" "$start"

  # --- The close button (WM_DELETE_WINDOW) ends the program at once with exit code 0, and so
  # does the window destroyed by another client (XDestroyWindow, as a task manager or a window
  # manager that crashed may do), of which freeglut takes no notice.
  start_kova
  await_colour AAAAAA 240x16+0+32 || fail "no light grey prompt on row 3 (close button)"
  start=$(clock_us)
  "$helper" close "$wid" || fail "cannot send the window its close request"
  await_normal_end "$kova_pid" "the close button" "$start"
  start_kova
  await_colour AAAAAA 240x16+0+32 || fail "no light grey prompt on row 3 (destroyed window)"
  start=$(clock_us)
  xdotool windowclose "$wid"
  await_normal_end "$kova_pid" "its window was destroyed" "$start"

  # --- Ctrl+C in the terminal that started it (SIGINT) is a close request too, as is SIGTERM:
  # files closed, code 0.
  for signal in INT TERM; do
    "$kova" 2>"$work/kova.log" &
    kova_pid=$!
    pids+=("$kova_pid")
    timeout 10 xdotool search --sync --name '^KOVA v3\.06' >/dev/null ||
      fail "no window for SIG$signal"
    start=$(clock_us)
    kill -"$signal" "$kova_pid"
    await_normal_end "$kova_pid" "SIG$signal" "$start"
  done

  # --- The X server going away under the window (the session ended, say) ends the program with
  # exit code 1 and one line of its own, on a server of its own.
  start_xvfb || fail "the second Xvfb did not start"
  start_kova
  start=$(clock_us)
  kill "$xvfb_pid"
  await_end "$kova_pid" "the X server went away" "$start"
  [ "$exit_code" = 1 ] || fail "exit code $exit_code after the X server went away, not 1"
  [ "$(cat "$work/kova.log")" = "kova: the connection to the X display $DISPLAY was lost" ] ||
    fail "after the X server went away: $(cat "$work/kova.log")"
}

# --- Memory runs out once the program has opened the table (an allocation-failing library), the
# window being up: for the program's thread, for the window's own (which runs freeglut and the X
# libraries), and for every thread. The window closes and the program ends with its own message
# and exit code 1, never with an abort.
test_out_of_memory() {
  [ -f "$fail_alloc" ] || fail "no allocation-failing library given"
  start_display
  short_table "$work/oom.txt" 1
  for threads in others main all; do
    start_kova LD_PRELOAD="$fail_alloc" KOVA_FAIL_FROM=/oom.txt KOVA_FAIL_THREADS=$threads
    open_table "$work/oom.txt"
    start=$(clock_us)
    await_end "$kova_pid" "the table's Enter, memory running out (threads: $threads)" "$start"
    [ "$exit_code" = 1 ] || fail "exit code $exit_code after running out of memory ($threads), not 1"
    [ "$(cat "$work/kova.log")" = "kova: the program ran out of memory and stopped" ] ||
      fail "after running out of memory ($threads): $(cat "$work/kova.log")"
  done

  # The same for the window's thread as the window opens, once the program has made its folder
  # the working directory: the window never shows. And for every allocation from the start,
  # before the program's own code runs, when not even the C++ runtime's reserve for exceptions
  # could be made.
  local moment
  for moment in "KOVA_FAIL_FROM=$(dirname "$kova") KOVA_FAIL_THREADS=main" "KOVA_FAIL_FROM=:start"; do
    start=$(clock_us)
    # shellcheck disable=SC2086  # the moment's settings, one word each
    (cd "$work" && exec env LD_PRELOAD="$fail_alloc" $moment "$kova") 2>"$work/kova.log" &
    kova_pid=$!
    pids+=("$kova_pid")
    await_end "$kova_pid" "the start, memory running out ($moment)" "$start"
    [ "$exit_code" = 1 ] || fail "exit code $exit_code after running out of memory ($moment), not 1"
    [ "$(cat "$work/kova.log")" = "kova: the program ran out of memory and stopped" ] ||
      fail "after running out of memory ($moment): $(cat "$work/kova.log")"
  done
}

case $concern in
  start_failures | keys | ends | out_of_memory) "test_$concern" ;;
  *) echo "unknown concern '$concern'"; exit 2 ;;
esac
echo "window test $concern passed"
