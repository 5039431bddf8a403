#!/usr/bin/env bash
# Runs kova-tty in a tmux pane as a user would: the start screen with its colours and title, a
# keystroke refused at the first number prompt (when the dialogue has it), a terminal too small
# and back, and the three close requests (Ctrl+C, SIGTERM, SIGHUP), each ending with exit code 0
# and the terminal as it was. Checks only what the start screens show, so it holds as the
# dialogue grows.
#
# Usage: tmux_test.sh path/to/kova-tty
set -uo pipefail
unset TMUX  # its own server, also when run from inside tmux

exe=$(realpath "$1")
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (tools/install-deps.sh)"; exit 1; }

socket="kova-tty-test-$$"
work=$(mktemp -d)
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

pane() { tm capture-pane -p -t t; }
pane_line() { pane | sed -n "$1p"; }
pane_var() { tm display -p -t t "#{$1}"; }
fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  pane
  exit 1
}
pass() { echo "ok: $*"; }

# Polls until the command succeeds, at most $2 seconds (default 10).
wait_until() {
  local condition=$1 limit=${2:-10}
  local deadline=$((${EPOCHREALTIME/./} + limit * 1000000))  # microseconds
  until eval "$condition"; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.05
  done
}

banner=" KOVA_V3-06"
sky_prompt=" Enter   Sky Temperature (K)? "
first_title="KOVA v3.06: G/T computed with pattern rotation and 91 external matrixes"

# A plain shell in a pane larger than 80x25. kova-tty is started from another folder: it finds
# its files in its own.
tm new-session -d -s t -x 90 -y 30 -c "$work" "env PS1='$ ' ALSOFT_DRIVERS=null bash --norc --noprofile" ||
  fail "tmux did not start"
tm set-option -t t remain-on-exit on >/dev/null

# Runs kova-tty in the pane, its process id in $work/pid, and "exit-<tag>=<code>" after it.
start_kova() {
  rm -f "$work/pid"
  tm send-keys -t t -l "clear; sh -c 'echo \$\$ > pid; exec \"\$0\"' '$exe'; echo exit-$1=\$?"
  tm send-keys -t t Enter
  wait_until '[ "$(pane_var alternate_on)" = 1 ]' || fail "no alternate screen"
}

# --- Start screen, entry, resize, Ctrl+C.
start_kova ctrl-c
pass "alternate screen entered"
wait_until '[ "$(pane_line 1)" = "$banner" ]' || fail "no banner"
[ -z "$(pane_line 2)" ] || fail "row 2 is not empty"
pass "banner on row 1, row 2 empty"

# The banner's colour: the last foreground SGR before its text must be bright yellow (93).
row1=$(tm capture-pane -e -p -t t | sed -n 1p)
sgr=$(grep -oE $'\e\\[[0-9;]*m' <<<"${row1%%"$banner"*}" | tr -d $'\e[m' | tr ';' '\n' |
  grep -xE '3[0-7]|9[0-7]' | tail -1)
[ "$sgr" = 93 ] || fail "banner colour SGR '$sgr', expected 93 (yellow)"
pass "banner in yellow"

[ "$(pane_var pane_title)" = "$first_title" ] || fail "title '$(pane_var pane_title)'"
pass "window title"

if wait_until '[ "$(pane_line 3)" = "${sky_prompt% }" ]' 4; then
  # A letter at a number prompt is refused; the digit after it is taken.
  tm send-keys -t t x 1
  wait_until '[ "$(pane_line 3)" = "${sky_prompt}1" ]' 3 || fail "typed x1, row 3 wrong"
  pass "letter refused, digit shown"
  [ "$(pane_var cursor_flag)" = 1 ] || fail "text cursor hidden during entry"
  # 0-based: row 3, the column behind the prompt and the "1".
  [ "$(pane_var cursor_x),$(pane_var cursor_y)" = "$((${#sky_prompt} + 1)),2" ] ||
    fail "text cursor at $(pane_var cursor_x),$(pane_var cursor_y)"
  pass "text cursor behind the entry"
  expect_row3="${sky_prompt}1"
else
  echo "note: no sky-temperature prompt yet; entry not tested"
  expect_row3=""
fi

# A terminal smaller than 80x25 shows a notice; back at full size the screen is whole again.
tm resize-window -t t -x 70 -y 20
wait_until 'pane | grep -q "at least 80 columns and 25 rows"' 3 || fail "no notice when too small"
pass "notice when too small"
tm resize-window -t t -x 90 -y 30
wait_until '[ "$(pane_line 1)" = "$banner" ] && [ "$(pane_line 3)" = "$expect_row3" ]' 3 ||
  fail "screen not redrawn after resize"
pass "screen redrawn at full size"

tm send-keys -t t C-c
wait_until 'pane | grep -qx "exit-ctrl-c=0"' 5 || fail "Ctrl+C did not end it with exit code 0"
[ "$(pane_var alternate_on)" = 0 ] || fail "alternate screen not left"
[ "$(pane_var cursor_flag)" = 1 ] || fail "cursor left hidden"
pass "Ctrl+C ends with exit code 0, normal screen back"

# The shell's terminal modes are back: line editing, echo, signals, CR translation, flow control.
tm send-keys -t t -l "echo modes=\$(stty -a | tr -s ' ;' '\n\n' | grep -cxE 'icanon|echo|isig|icrnl|ixon|opost')"
tm send-keys -t t Enter
wait_until 'pane | grep -qx "modes=6"' 3 || fail "terminal modes not restored"
pass "terminal modes restored"

# --- SIGTERM and SIGHUP are close requests too, at any moment (here during the start-up wait).
for sig in TERM HUP; do
  start_kova "$sig"
  wait_until '[ -s "$work/pid" ]' 3 || fail "no process id"
  kill -"$sig" "$(cat "$work/pid")"
  wait_until "pane | grep -qx 'exit-$sig=0'" 5 || fail "SIG$sig did not end it with exit code 0"
  [ "$(pane_var alternate_on)" = 0 ] || fail "alternate screen not left after SIG$sig"
  pass "SIG$sig ends with exit code 0, normal screen back"
done

echo "tmux test: all checks passed"
