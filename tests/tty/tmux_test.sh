#!/usr/bin/env bash
# Runs kova-tty in a tmux pane as a user (and a careless one) would: the start screen with its
# colours and title, a keystroke refused at the first number prompt, a terminal too small and
# back, the close requests (Ctrl+C, SIGTERM, SIGHUP) at a prompt and during a long read, names
# typed beyond ASCII, a FIFO as the table, and a results file under a file-size limit of 0. Every
# run must end with exit code 0 and leave the terminal's settings exactly as they were.
#
# Usage: tmux_test.sh path/to/kova-tty
set -uo pipefail
unset TMUX  # its own server, also when run from inside tmux

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (tools/install-deps.sh)"; exit 1; }
built=$(realpath "$1")

socket="kova-tty-test-$$"
work=$(mktemp -d)
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The program works in its own folder: a copy of it with the rotation files and the example
# table beside it, so the results files it writes stay in the test's folder.
mkdir "$work/bin" "$work/shell"
cp "$built" "$work/bin/kova-tty"
for f in "$(dirname "$built")"/FFstep1_phi2_theta2_basic_*_V2-0.txt; do ln -s "$f" "$work/bin/"; done
cp "$(dirname "$built")/example_ff_table.txt" "$work/bin/tablé.txt"
exe=$work/bin/kova-tty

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
shows() { pane | grep -qxF -- "$1"; }

banner=" KOVA_V3-06"
sky_prompt=" Enter   Sky Temperature (K)? "
first_title="KOVA v3.06: G/T computed with pattern rotation and 91 external matrixes"

# A plain shell in a pane larger than 80x25, in a folder of its own: kova-tty finds its files in
# its folder, not in the one it was started from.
tm new-session -d -s t -x 90 -y 30 -c "$work/shell" \
  "env PS1='$ ' LANG=C.UTF-8 ALSOFT_DRIVERS=null bash --norc --noprofile" ||
  fail "tmux did not start"
tm set-option -t t remain-on-exit on >/dev/null

# Runs kova-tty in the pane (after the shell command $2, if any, in its shell), its process id
# in $work/pid, and "exit-<tag>=<code>" after it; the terminal's settings before and after it
# go to stty.before and stty.<tag>.
start_kova() {
  local tag=$1 setup=${2:-true}
  rm -f "$work/pid"
  tm send-keys -t t -l "clear; stty -a > ../stty.before; sh -c 'echo \$\$ > ../pid; \$1; exec \"\$0\"' '$exe' '$setup'; echo exit-$tag=\$?; stty -a > ../stty.$tag"
  tm send-keys -t t Enter
  wait_until '[ "$(pane_var alternate_on)" = 1 ]' || fail "$tag: no alternate screen"
  wait_until '[ -s "$work/pid" ]' 3 || fail "$tag: no process id"
}
# Waits for the run to end with exit code 0, the normal screen and the settings of before.
expect_clean_end() {
  local tag=$1 limit=${2:-5}
  wait_until "shows 'exit-$tag=0'" "$limit" || fail "$tag: no end with exit code 0 within $limit s"
  wait_until "[ -s '$work/stty.$tag' ]" 3 || fail "$tag: no settings after the end"
  [ "$(pane_var alternate_on)" = 0 ] || fail "$tag: alternate screen not left"
  [ "$(pane_var cursor_flag)" = 1 ] || fail "$tag: cursor left hidden"
  cmp -s "$work/stty.before" "$work/stty.$tag" ||
    fail "$tag: terminal settings changed: $(diff "$work/stty.before" "$work/stty.$tag")"
  pass "$tag: exit code 0, normal screen and terminal settings back"
}
last_line() { pane | grep -v '^$' | tail -1; }
# Types the text and Enter once the last line of the screen ends in the prompt. The keyboard queue
# holds 15 keys and drops more, as the PC's did, so the text goes in pieces, each once the
# one before shows.
answer() {
  local prompt=$1 text=$2 typed="" piece
  wait_until '[[ "$(last_line)" == *"$prompt" ]]' || fail "no prompt '$prompt' for '$text'"
  while [ -n "$text" ]; do
    piece=${text:0:10}
    text=${text:10}
    typed+=$piece
    tm send-keys -t t -l "$piece"
    wait_until '[[ "$(last_line)" == *"$typed" ]]' 3 || fail "typed '$typed', not shown"
  done
  tm send-keys -t t Enter
}
# The opening dialogue with the table $1.
open_table() {
  answer "Sky Temperature (K)?" 10
  answer "Earth Temperature (K)?" 290
  answer "file name  _ _ _ .txt?" "$1"
}
# From the menu: choice 4 (alpha 30), its page, no other range, yes to saving, the name $1.
save_as() {
  answer "Enter # =>?" 4
  answer "Your choice for alpha?" 30
  wait_until "shows ' Press any key to continue!'" || fail "no page for alpha 30"
  tm send-keys -t t Space
  answer "Enter # =>?" n  # another range?
  answer "Enter # =>?" y  # save?
  answer "Enter file name for Output?" "$1"
}
# Memory the program holds, in kB.
rss() { ps -o rss= -p "$(cat "$work/pid")" 2>/dev/null | tr -d ' '; }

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

wait_until '[ "$(pane_line 3)" = "${sky_prompt% }" ]' 4 || fail "no sky-temperature prompt on row 3"
# A letter at a number prompt is refused; the digit after it is taken.
tm send-keys -t t x 1
wait_until '[ "$(pane_line 3)" = "${sky_prompt}1" ]' 3 || fail "typed x1, row 3 wrong"
pass "letter refused, digit shown"
[ "$(pane_var cursor_flag)" = 1 ] || fail "text cursor hidden during entry"
# 0-based: row 3, the column behind the prompt and the "1".
[ "$(pane_var cursor_x),$(pane_var cursor_y)" = "$((${#sky_prompt} + 1)),2" ] ||
  fail "text cursor at $(pane_var cursor_x),$(pane_var cursor_y)"
pass "text cursor behind the entry"

# A terminal smaller than 80x25 shows a notice; back at full size the screen is whole again.
tm resize-window -t t -x 70 -y 20
wait_until 'pane | grep -q "at least 80 columns and 25 rows"' 3 || fail "no notice when too small"
pass "notice when too small"
tm resize-window -t t -x 90 -y 30
wait_until '[ "$(pane_line 1)" = "$banner" ] && [ "$(pane_line 3)" = "${sky_prompt}1" ]' 3 ||
  fail "screen not redrawn after resize"
pass "screen redrawn at full size"

tm send-keys -t t C-c
expect_clean_end ctrl-c

# --- SIGTERM and SIGHUP are close requests too, at any moment (here during the start-up wait).
for sig in TERM HUP; do
  start_kova "$sig"
  kill -"$sig" "$(cat "$work/pid")"
  expect_clean_end "$sig"
done

# --- Ctrl+C and SIGTERM while the table's first line, a gigabyte without a line end, is read:
# the read ends at once, long before the line would be whole.
truncate -s 1G "$work/long-line.txt"
for stop in ctrl-c TERM; do
  start_kova "long-read-$stop"
  open_table "$work/long-line.txt"
  wait_until '[ "$(rss)" -gt 60000 ]' 5 || fail "long-read-$stop: the long line is not being read"
  if [ "$stop" = ctrl-c ]; then tm send-keys -t t C-c; else kill -TERM "$(cat "$work/pid")"; fi
  expect_clean_end "long-read-$stop" 2
done

# --- Names typed beyond ASCII: the UTF-8 names on disk, the bytes as typed in the file.
start_kova names
open_table "tablé.txt"
save_as "résumé"
expect_clean_end names 10
[ -f "$work/bin/résumé.txt" ] || fail "no résumé.txt: $(ls "$work/bin" | grep -v FFstep)"
[ "$(sed -n 2p "$work/bin/résumé.txt" | tr -d '\r' | iconv -f CP437 -t UTF-8)" = \
  "This output file name  : résumé.txt" ] || fail "the file does not name itself as typed"
pass "tablé.txt opened, résumé saved as résumé.txt"

# --- A FIFO as the table would wait for ever: device unavailable at once, then the end.
mkfifo "$work/fifo.txt"
start_kova fifo
open_table "$work/fifo.txt"
wait_until "shows 'Error 68 at line 270'" 3 || fail "a FIFO as the table is not error 68"
tm send-keys -t t Space
expect_clean_end fifo

# --- A file-size limit of 0: the first write of the results file fails with error 75 at its
# line, instead of the signal ending the program.
start_kova size-limit "ulimit -f 0"
open_table "tablé.txt"
save_as "limited"
wait_until "shows 'Error 75 at line 869'" 5 || fail "a refused write is not error 75 at line 869"
tm send-keys -t t Space
expect_clean_end size-limit

echo "tmux test: all checks passed"
