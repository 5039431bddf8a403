#!/usr/bin/env bash
# Runs kova-tty in a tmux pane as a user (and a careless one) would, one concern per call, each in
# a tmux server and a folder of its own:
#   start_keys       the command line, a terminal that does not control the process, the start
#                    screen with its colours and title, keystrokes refused at the first number
#                    prompt, the text cursor, a terminal too small and back, Ctrl+C
#   close_requests   SIGTERM and SIGHUP, also while another program reads the terminal
#   stop_bash        stops of job control (SIGTSTP, SIGTTIN, SIGTTOU) and fg, bg, a terminal
#                    made small meanwhile, a SIGTERM while stopped
#   stop_dash        two stops in one run under dash, settings changed meanwhile, a key typed
#                    ahead of fg
#   background_SHELL a start with & in bash or dash: asleep, the terminal untouched, until fg;
#                    kill %1 meanwhile; a stop meanwhile, then bg and fg; a stop and bg just
#                    before the program takes the terminal
#   sigstop_SHELL    SIGSTOP, which cannot be caught, then fg; or then SIGCONT from outside, a
#                    line typed at the shell, and fg; or then the settings changed at the shell
#                    or from elsewhere, and fg; the foreground taken without any stop, and a
#                    crash meanwhile
#   hang_up_SHELL    the terminal gone (its tmux server killed) in every state of the program:
#                    in the foreground, in the background after bg, continued in the background
#                    after SIGSTOP, waiting for fg after a start with &; under bash each job
#                    disowned, so that no shell passes a hang-up signal on
#   long_line        a table of one 3 GB line read in little memory
#   long_reads       Ctrl+C and SIGTERM during the read of a line of a terabyte
#   files            names typed beyond ASCII, a FIFO as the table, a results file under a
#                    file-size limit of 0
#   out_of_memory    every allocation failing from a chosen moment (an allocation-failing
#                    library, LD_PRELOAD): in every thread, in the terminal loop's, in the
#                    program's while it writes a results file; a thread that cannot be started
# Every run must end with its exit code and leave the terminal's settings exactly as they were,
# and so must every stop. The limits are ones that only a hang fails; the times are printed.
#
# Usage: tmux_test.sh path/to/kova-tty CONCERN [FOLDER]
# FOLDER holds the libraries that some cases load with LD_PRELOAD: libkova_fail_alloc.so (an
# allocator that fails) and libkova_stop_once.so (a stop at the first reading of the terminal's
# settings). Without it out_of_memory fails and the stop just before the terminal is taken is
# left out (the sanitizers' build, whose runtime must come first).
set -uo pipefail
unset TMUX  # its own server, also when run from inside tmux

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (tools/install-deps.sh)"; exit 1; }
built=$(realpath "$1")
concern=$2
preload_dir=${3:+$(realpath "$3")}
fail_alloc=${preload_dir:+$preload_dir/libkova_fail_alloc.so}
stop_once=${preload_dir:+$preload_dir/libkova_stop_once.so}

socket="kova-tty-test-$concern-$$"
work=$(mktemp -d)
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  # A program that outlived its terminal (a test that failed) must not outlive the test.
  local pid
  for pid in $(cat "$work/pids" 2>/dev/null); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = kova-tty ] && kill -KILL "$pid"
  done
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
  echo "FAIL: $concern: $*"
  echo "--- the pane:"
  pane
  exit 1
}
pass() { echo "ok: $*"; }

# Polls until the command succeeds, at most $2 seconds (default 10, a limit that only a hang
# fails); the time it took is left in $waited, as "0.25 s".
wait_until() {
  local condition=$1 limit=${2:-10}
  local start=${EPOCHREALTIME/./}  # microseconds
  local deadline=$((start + limit * 1000000)) now
  until eval "$condition"; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.05
  done
  now=${EPOCHREALTIME/./}
  printf -v waited '%d.%02d s' $(((now - start) / 1000000)) $(((now - start) % 1000000 / 10000))
}
shows() { pane | grep -qxF -- "$1"; }
# The text anywhere in a line: a shell in raw mode (after a SIGSTOP) prints its lines stepped.
shows_in_line() { pane | grep -qF -- "$1"; }

banner=" KOVA_V3-06"
sky_prompt=" Enter   Sky Temperature (K)? "
first_title="KOVA v3.06: G/T computed with pattern rotation and 91 external matrixes"

# Types the command line $1 into the pane's shell. Ctrl+J ends it: a newline also where the
# terminal is raw, as a program stopped by SIGSTOP leaves it.
shell_line() {
  tm send-keys -t t -l "$1"
  tm send-keys -t t C-j
}

# A shell ($1: bash or dash) with job control in a pane larger than 80x25, in a folder of its
# own: kova-tty finds its files in its folder, not in the one it was started from.
start_shell() {
  local shell=$1 command
  case $shell in
    bash) command="bash --norc --noprofile" ;;
    dash) command="dash -im" ;;
  esac
  tm new-session -d -s t -x 90 -y 30 -c "$work/shell" \
    "env PS1='$ ' LANG=C.UTF-8 ALSOFT_DRIVERS=null $command" || fail "tmux did not start"
  tm set-option -t t remain-on-exit on >/dev/null
  shell_line 'clear; set -m; echo "shell: $0 $-"'
  wait_until "pane | grep -qx 'shell: $shell .*m.*'" || fail "no $shell with job control"
}

# Sends the signal $1 to the running kova-tty.
signal_kova() { kill -"$1" "$(cat "$work/pid")"; }
# Whether the main thread of kova-tty is inside the system call numbered $1 (0 read, 7 poll).
in_system_call() { [ "$(cut -d' ' -f1 "/proc/$(cat "$work/pid")/syscall")" = "$1" ]; }
kova_state() { ps -o stat= -p "$(cat "$work/pid")"; }
stop_status() { echo $((128 + $(kill -l "$1"))); }

# Runs kova-tty in the pane (after the shell command $2, if any, in its shell), its process id
# in $work/pid, what it says on stderr in stderr.<tag>; the terminal's settings before it go to
# stty.before. How ($3):
#   (empty)     in the foreground: "exit-<tag>=<code>" after it and its settings then in
#               stty.<tag>; it waits for the program's screen
#   at-once     the same for a run that may end before its screen is seen
#   background  with &: the program waits for the terminal
start_kova() {
  local tag=$1 setup=${2:-true} how=${3:-} after
  after="; echo exit-$tag=\$?; stty -a > ../stty.$tag"
  [ "$how" = background ] && after=" &"
  rm -f "$work/pid"
  shell_line "clear; stty -a > ../stty.before; sh -c 'echo \$\$ > ../pid; echo \$\$ >> ../pids; \$1; exec \"\$0\"' '$exe' '$setup' 2>../stderr.$tag$after"
  wait_until '[ -s "$work/pid" ]' || fail "$tag: no process id"
  [ -n "$how" ] && return
  wait_until '[ "$(pane_var alternate_on)" = 1 ]' || fail "$tag: no alternate screen"
}
# Waits for the shell to see the run end (or stop) with the status $2, the normal screen and the
# settings of before.
expect_restored() {
  local tag=$1 code=$2
  wait_until "shows 'exit-$tag=$code'" || fail "$tag: no status $code within 10 s"
  local took=$waited
  wait_until "[ -s '$work/stty.$tag' ]" || fail "$tag: no settings after the end"
  [ "$(pane_var alternate_on)" = 0 ] || fail "$tag: alternate screen not left"
  [ "$(pane_var cursor_flag)" = 1 ] || fail "$tag: cursor left hidden"
  cmp -s "$work/stty.before" "$work/stty.$tag" ||
    fail "$tag: terminal settings changed: $(diff "$work/stty.before" "$work/stty.$tag")"
  pass "$tag: status $code after $took, normal screen and terminal settings back"
}
expect_clean_end() { expect_restored "$1" 0; }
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
    wait_until '[[ "$(last_line)" == *"$typed" ]]' || fail "typed '$typed', not shown"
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
await_sky_prompt() {
  wait_until '[ "$(pane_line 3)" = "${sky_prompt% }" ]' || fail "$1: no sky-temperature prompt"
}
# The terminal is the shell's, with its settings of before the run: it takes the line $2 (if
# any), then records its settings under the tag $1.
expect_shells_terminal() {
  local tag=$1 line=${2:+$2; }
  shell_line "${line}stty -a > ../stty.$tag; echo at-the-shell-$tag"
  wait_until "shows at-the-shell-$tag && [ -s '$work/stty.$tag' ]" ||
    fail "$tag: the shell did not take the line"
  cmp -s "$work/stty.before" "$work/stty.$tag" ||
    fail "$tag: not the shell's settings: $(diff "$work/stty.before" "$work/stty.$tag")"
}
# The shell's title, then fg, after the shell command $2 if any; the run's end is recorded under
# the tag $1.
fg_kova() {
  shell_line "${2:+$2; }printf '\033]2;shell\007'; fg; echo exit-$1=\$?; stty -a > ../stty.$1"
}
# After fg ($1 the tag): the screen $2 back as it was, or without $2 the start screen, as after a
# start in the foreground; the program's title; the keys raw again. Ctrl+C then ends the run
# cleanly.
expect_resumed_and_end() {
  local tag=$1 screen=${2:-}
  if [ -n "$screen" ]; then
    wait_until '[ "$(pane_var alternate_on)" = 1 ] && [ "$(pane)" = "$screen" ]' ||
      fail "$tag: the screen of before the stop is not back"
  else
    wait_until '[ "$(pane_var alternate_on)" = 1 ] && [ "$(pane_line 1)" = "$banner" ]' ||
      fail "$tag: no start screen after fg"
    await_sky_prompt "$tag"
  fi
  [ "$(pane_var pane_title)" = "$first_title" ] ||
    fail "$tag: title '$(pane_var pane_title)' after fg"
  pass "$tag: screen and title back after fg"
  expect_keys_and_end "$tag"
}
# The keys raw again at the sky prompt (Ctrl+Z is a key, Enter ends the entry); Ctrl+C then ends
# the run ($1 its tag) cleanly.
expect_keys_and_end() {
  local tag=$1
  tm send-keys -t t C-z
  answer "Sky Temperature (K)?" 10
  wait_until '[[ "$(last_line)" == *"Earth Temperature (K)?" ]]' || fail "$tag: entry not taken"
  pass "$tag: keys taken after fg"
  tm send-keys -t t C-c
  expect_clean_end "$tag"
}
# The run $1 gone, at once, after what $2 says; $waited tells how long it took.
expect_gone() {
  local pid
  pid=$(cat "$work/pid")
  wait_until "! kill -0 $pid 2>/dev/null" || fail "$1: still running 10 s after $2"
}

# The command line, before anything starts: --help says how, anything else is refused.
expect_command_line() {
  local name=$1 out code
  out=$("$exe" --help 2>&1)
  code=$?
  [ "$code" = 0 ] && [ "$(head -1 <<<"$out")" = "Usage: $name [--help]" ] &&
    grep -qxF "  $work/bin" <<<"$out" || fail "--help: exit $code, $out"
  out=$("$exe" --bogus 2>&1 </dev/null)
  code=$?
  [ "$code" = 2 ] && [ "$out" = "$name: unknown argument '--bogus' ($name --help shows the usage)" ] ||
    fail "--bogus: exit $code, $out"
  pass "--help and --bogus"
}

# --- Start screen, entry, resize, Ctrl+C.
test_start_keys() {
  expect_command_line kova-tty
  start_shell bash

  # A terminal that does not control the process (setsid): the shell reads it too, so it is
  # refused at once, untouched.
  shell_line "clear; stty -a > ../stty.before; setsid -w '$exe' 2>../stderr.setsid; echo exit-setsid=\$?; stty -a > ../stty.setsid"
  expect_restored setsid 1
  [ "$(cat "$work/stderr.setsid")" = \
    "kova-tty: standard input and output must be the controlling terminal of the process" ] ||
    fail "setsid: on stderr '$(cat "$work/stderr.setsid")'"
  pass "setsid: refused"

  start_kova ctrl-c
  pass "alternate screen entered"
  wait_until '[ "$(pane_line 1)" = "$banner" ]' || fail "no banner"
  [ -z "$(pane_line 2)" ] || fail "row 2 is not empty"
  pass "banner on row 1, row 2 empty"

  # The banner's colour: the last foreground SGR before its text must be bright yellow (93).
  local row1 sgr
  row1=$(tm capture-pane -e -p -t t | sed -n 1p)
  sgr=$(grep -oE $'\e\\[[0-9;]*m' <<<"${row1%%"$banner"*}" | tr -d $'\e[m' | tr ';' '\n' |
    grep -xE '3[0-7]|9[0-7]' | tail -1)
  [ "$sgr" = 93 ] || fail "banner colour SGR '$sgr', expected 93 (yellow)"
  pass "banner in yellow"

  [ "$(pane_var pane_title)" = "$first_title" ] || fail "title '$(pane_var pane_title)'"
  pass "window title"

  await_sky_prompt start
  # A letter and Ctrl+Z (a key, not a stop) at a number prompt are refused; the digit after them
  # is taken.
  tm send-keys -t t x C-z 1
  wait_until '[ "$(pane_line 3)" = "${sky_prompt}1" ]' || fail "typed x, Ctrl+Z and 1, row 3 wrong"
  pass "letter and Ctrl+Z refused, digit shown"
  [ "$(pane_var cursor_flag)" = 1 ] || fail "text cursor hidden during entry"
  # 0-based: row 3, the column behind the prompt and the "1".
  [ "$(pane_var cursor_x),$(pane_var cursor_y)" = "$((${#sky_prompt} + 1)),2" ] ||
    fail "text cursor at $(pane_var cursor_x),$(pane_var cursor_y)"
  pass "text cursor behind the entry"

  # A terminal smaller than 80x25 shows a notice; back at full size the screen is whole again.
  tm resize-window -t t -x 70 -y 20
  wait_until 'pane | grep -q "at least 80 columns and 25 rows"' || fail "no notice when too small"
  pass "notice when too small"
  tm resize-window -t t -x 90 -y 30
  wait_until '[ "$(pane_line 1)" = "$banner" ] && [ "$(pane_line 3)" = "${sky_prompt}1" ]' ||
    fail "screen not redrawn after resize"
  pass "screen redrawn at full size"

  tm send-keys -t t C-c
  expect_clean_end ctrl-c
}

# --- SIGTERM and SIGHUP are close requests too, at any moment (here during the start-up wait).
# Also while another program of the same job reads the terminal: it may take the key that woke
# the program, and the program's read must not wait for another.
test_close_requests() {
  start_shell bash
  local sig keys
  for sig in TERM HUP; do
    start_kova "$sig"
    signal_kova "$sig"
    expect_clean_end "$sig"
  done

  shell_line "clear; stty -a > ../stty.before; sh -c '\"\$0\" </dev/tty 2>../stderr.shared & echo \$! > ../pid; echo \$! >> ../pids; cat >/dev/null' '$exe'; echo exit-shared=\$?; stty -a > ../stty.shared"
  wait_until '[ -s "$work/pid" ] && [ "$(pane_var alternate_on)" = 1 ]' ||
    fail "shared: the program did not start beside cat"
  # Keys until one went to cat after it woke the program (its thread then waits in read(), where
  # it blocks), at most 20.
  for keys in $(seq 20); do
    tm send-keys -t t 1
    sleep 0.1
    in_system_call 0 && break
  done
  signal_kova TERM
  expect_gone shared "SIGTERM"
  pass "shared: ended $waited after SIGTERM, after $keys keys shared with cat"
  tm send-keys -t t Enter C-d  # cat's end, in the settings of before: its line, then no more
  expect_clean_end shared
}

# --- Job control: a stop signal from outside gives the terminal back as it was and stops the job
# by that signal; fg brings back the screen (no shell text left on it), the title the shell
# replaced, and the keys. Meanwhile the job is sent to the background and back, or the terminal
# is made too small (the notice after fg, SIGWINCH having gone to the shell).
test_stop_bash() {
  start_shell bash
  local case sig meanwhile screen cont
  for case in "TSTP -" "TTIN bg" "TTOU small"; do
    read -r sig meanwhile <<<"$case"
    start_kova "$sig-stop"
    await_sky_prompt "$sig"
    screen=$(pane)
    signal_kova "$sig"
    expect_restored "$sig-stop" "$(stop_status "$sig")"
    pane | grep -q 'Stopped' || fail "$sig: the shell shows no stopped job"
    case $meanwhile in
      bg)  # running on in the background, the terminal left to the shell
        expect_shells_terminal "$sig-bg" bg
        [[ "$(kova_state)" == [RSD]* ]] || fail "$sig: not running after bg"
        [ "$(pane_var alternate_on)" = 0 ] || fail "$sig: the screen taken in the background"
        pass "$sig: running in the background, the terminal untouched"
        ;;
      small) tm resize-window -t t -x 70 -y 20 ;;
    esac
    fg_kova "$sig"
    if [ "$meanwhile" = small ]; then
      wait_until 'pane | grep -q "at least 80 columns and 25 rows"' ||
        fail "$sig: no notice after fg"
      tm resize-window -t t -x 90 -y 30
    fi
    expect_resumed_and_end "$sig" "$screen"
  done

  # A SIGTERM while stopped is a close request once the job continues: in the foreground (fg) or
  # in the background (SIGCONT from outside, the shell waiting for the job's end).
  for cont in fg CONT; do
    start_kova "TERM-$cont-stop"
    signal_kova TSTP
    expect_restored "TERM-$cont-stop" "$(stop_status TSTP)"
    if [ "$cont" = fg ]; then
      signal_kova TERM
      fg_kova "TERM-$cont"
    else
      shell_line "wait -f %1; echo exit-TERM-$cont=\$?; stty -a > ../stty.TERM-$cont"
      signal_kova TERM
      signal_kova CONT
    fi
    expect_clean_end "TERM-$cont"
  done
}

# dash, unlike bash, puts back no terminal settings of its own when a job stops or when a job
# resumed by fg ends: the settings it finds then are the ones the program left. Two stops in one
# run; the settings changed while the program is stopped (intr) are the ones it leaves at its
# next stop and at its end. A key typed ahead, in one write with the line of fg, is there for
# the program when it has the terminal again.
test_stop_dash() {
  start_shell dash
  start_kova dash-stop1
  await_sky_prompt dash
  local screen stopped=dash-stop1 typed="" next ended intr expected
  screen=$(pane)
  for next in "dash-stop2 ^X" "dash ^B"; do
    read -r ended intr <<<"$next"
    signal_kova TSTP
    expect_restored "$stopped" "$(stop_status TSTP)"
    tm send-keys -t t -l "stty intr $intr; stty -a > ../stty.before; fg; echo exit-$ended=\$?; \
stty -a > ../stty.$ended"$'\r'1
    typed+=1
    expected=$(awk -v row="$sky_prompt$typed" 'NR == 3 {$0 = row} 1' <<<"$screen")
    wait_until '[ "$(pane_var alternate_on)" = 1 ] && [ "$(pane)" = "$expected" ]' ||
      fail "$ended: the screen of before the stop, with the key typed ahead, is not back"
    stopped=$ended
  done
  tm send-keys -t t C-c
  expect_clean_end dash
}

# --- Started with &, the program waits for the terminal asleep and touches nothing of it: one fg
# brings it up as a start in the foreground would; kill %1 meanwhile ends it at once; a stop
# meanwhile, then bg, lets it wait on; a stop and bg just as it is about to take the terminal
# leave the terminal the shell's.
# Asleep while it waits: the thread that waits (the main one) sleeps between its checks of the
# terminal, 20 a second. In 20 looks a twentieth of a second apart, its state is S in most, where
# a loop that spins is R (running, or on a busy machine waiting to run) in nearly all; and it
# wakes up a few dozen times a second, where a loop that polls without pause wakes thousands of
# times (counted over the time the looks took, which a busy machine stretches). The screen is
# not its own, the settings are as the shell gives them to its commands.
expect_waiting() {
  local tag=$1 task sleeping=0 before start rate
  task=/proc/$(cat "$work/pid")/task/$(cat "$work/pid")
  # Past its start (slow in the sanitizers' build), in the wait.
  wait_until 'in_system_call 7' || fail "$tag: never waits in poll()"
  wakeups() { awk '/^voluntary_ctxt_switches:/ {print $2}' "$task/status"; }
  before=$(wakeups)
  start=${EPOCHREALTIME/./}
  for _ in $(seq 20); do
    [ "$(awk '{print $3}' "$task/stat")" = S ] && ((sleeping++))
    sleep 0.05
  done
  rate=$((($(wakeups) - before) * 1000000 / (${EPOCHREALTIME/./} - start)))
  ((sleeping >= 15 && rate < 200)) ||
    fail "$tag: not asleep while it waits: asleep in $sleeping of 20 looks, $rate wake-ups a second"
  [ "$(pane_var alternate_on)" = 0 ] || fail "$tag: the screen taken in the background"
  expect_shells_terminal "$tag-waiting"
  pass "$tag: waits asleep (in $sleeping of 20 looks, $rate wake-ups a second), the terminal untouched"
}
test_background() {
  local shell=$1 pid
  start_shell "$shell"

  start_kova bg-fg true background
  expect_waiting bg-fg
  fg_kova bg-fg
  expect_resumed_and_end bg-fg

  start_kova bg-kill true background
  expect_waiting bg-kill
  pid=$(cat "$work/pid")
  shell_line "kill %1; wait $pid; echo exit-bg-kill=\$?; stty -a > ../stty.bg-kill"
  expect_gone bg-kill "kill %1"
  pass "bg-kill: ended $waited after kill %1"
  expect_clean_end bg-kill

  start_kova bg-stop true background
  expect_waiting bg-stop
  signal_kova TSTP
  wait_until '[[ "$(kova_state)" == T* ]]' || fail "bg-stop: not stopped by SIGTSTP"
  shell_line "bg"
  expect_waiting bg-stop-bg
  fg_kova bg-stop
  expect_resumed_and_end bg-stop

  # Stopped after its check that it has the foreground, before it takes the terminal (a library
  # stops it at its first reading of the settings), then sent to the background: it gives the
  # terminal back and waits for fg.
  [ -f "$stop_once" ] || { echo "skipped: no libkova_stop_once.so"; return; }
  start_kova bg-race-stop "export LD_PRELOAD=$stop_once" at-once
  wait_until "shows 'exit-bg-race-stop=$(stop_status STOP)'" || fail "bg-race: not stopped"
  shell_line "bg"
  expect_waiting bg-race
  fg_kova bg-race
  expect_resumed_and_end bg-race
}

# --- SIGSTOP cannot be caught, but the continue after it can: in the foreground the program
# takes the terminal back from the shell's settings and text, in the background it gives the
# screen back and waits; a line typed at the shell meanwhile is the shell's, typed once. The
# terminal's saved titles stay paired: the end gives back the title saved at the start, or after
# the screen was given back, the shell's of the fg.
# Runs kova-tty ($1 the tag) to the sky prompt, keeps its screen in $screen and stops it by
# SIGSTOP.
sigstop_kova() {
  start_kova "$1-stop"
  await_sky_prompt "$1"
  screen=$(pane)
  signal_kova STOP
  wait_until "shows_in_line 'exit-$1-stop=$(stop_status STOP)'" || fail "$1: not stopped"
}
test_sigstop() {
  local shell=$1 screen pid tty where
  start_shell "$shell"

  shell_line "printf '\033]2;before\007'"
  wait_until '[ "$(pane_var pane_title)" = before ]' || fail "the shell's title not set"
  sigstop_kova stop-fg
  fg_kova stop-fg
  expect_resumed_and_end stop-fg "$screen"
  [ "$(pane_var pane_title)" = before ] || fail "stop-fg: title '$(pane_var pane_title)' at the end"

  sigstop_kova stop-cont
  pid=$(cat "$work/pid")
  signal_kova CONT
  wait_until '[ "$(pane_var alternate_on)" = 0 ] && [ "$(pane_var cursor_flag)" = 1 ]' ||
    fail "stop-cont: the screen not given back in the background"
  expect_shells_terminal stop-cont-bg
  [ "$(pane | grep -cF 'echo at-the-shell-stop-cont-bg')" = 1 ] ||
    fail "stop-cont: the line typed at the shell not shown once"
  kill -0 "$pid" 2>/dev/null && [[ "$(kova_state)" == [RSD]* ]] ||
    fail "stop-cont: not running on in the background after the line at the shell"
  pass "stop-cont: the terminal given back in the background, the shell's line its own"
  fg_kova stop-cont
  expect_resumed_and_end stop-cont "$screen"
  [ "$(pane_var pane_title)" = shell ] || fail "stop-cont: title '$(pane_var pane_title)' at the end"

  # The settings changed while it is stopped, at the shell's prompt or from elsewhere. dash
  # leaves the program's raw mode in place, so the change is made to that: the end gives back
  # the settings of the start. bash has put back its own line mode: a change made at its prompt
  # is the user's, and the end keeps it; one made from elsewhere is undone by bash itself.
  tty=$(pane_var pane_tty)
  for where in prompt elsewhere; do
    sigstop_kova "stty-$where"
    if [ "$where" = elsewhere ]; then
      stty -F "$tty" intr ^X
      fg_kova "stty-$where"
    elif [ "$shell" = bash ]; then
      fg_kova "stty-$where" "stty intr ^X; stty -a > ../stty.before"
    else
      fg_kova "stty-$where" "stty intr ^X"
    fi
    expect_resumed_and_end "stty-$where" "$screen"
  done

  # Another job of the session takes the foreground without stopping the program, which finds
  # out only when a key makes it read: refused in the background, that is no hang-up. Once the
  # foreground is its own again, it goes on, the key read then.
  cat >"$work/take-foreground.pl" <<'PERL'
use POSIX;
$SIG{TTOU} = "IGNORE";  # a job in the background may then take the foreground
sub await { select(undef, undef, undef, 0.02) until -e $_[0]; }
await("../foreground.go");
my $before = tcgetpgrp(0);
tcsetpgrp(0, getpgrp()) or die "cannot take the foreground: $!";
open(my $taken, ">", "../foreground.taken") and close($taken);
await("../foreground.back");
tcsetpgrp(0, $before) if kill(0, -$before);  # to the program, if it is still there
PERL
  # Runs kova-tty ($1 the tag) to the sky prompt, its process id in $pid, and lets the script
  # take the foreground from it.
  foreground_taken() {
    rm -f "$work"/foreground.*
    shell_line "clear; perl ../take-foreground.pl &"
    start_kova "$1"
    await_sky_prompt "$1"
    pid=$(cat "$work/pid")
    touch "$work/foreground.go"
    wait_until "[ -e '$work/foreground.taken' ]" || fail "$1: the foreground not taken"
  }
  foreground_taken foreground
  tm send-keys -t t 1
  wait_until '[ "$(pane_var alternate_on)" = 0 ]' ||
    fail "foreground: the screen not given back after a read in the background"
  kill -0 "$pid" 2>/dev/null || fail "foreground: ended by a read in the background"
  touch "$work/foreground.back"
  wait_until '[ "$(pane_var alternate_on)" = 1 ] && [ "$(pane_line 3)" = "${sky_prompt}1" ]' ||
    fail "foreground: the screen, with the key typed, not back with the foreground"
  tm send-keys -t t C-c
  expect_clean_end foreground

  # A crash on a thread of the program other than the terminal's while another job holds the
  # foreground: its handler gives the terminal back from the background, which must not stop or
  # hang the process (SIGTTOU is held off for that). It then ends by its signal.
  foreground_taken crash
  local thread
  thread=$(ls "/proc/$pid/task" | grep -vx "$pid" | head -1)
  # SIGUSR1 by tgkill (system call 234), its arguments numbers, not strings.
  perl -e 'syscall(234, $ARGV[0] + 0, $ARGV[1] + 0, 10) == 0 or die "tgkill: $!"' "$pid" "$thread"
  touch "$work/foreground.back"
  expect_gone crash "SIGUSR1 to one of its threads"
  pass "crash: ended $waited after SIGUSR1 to one of its threads"
  expect_restored crash "$(stop_status USR1)"
}

# --- The terminal goes away (its tmux server killed, as when a terminal window is closed) in
# every state of the program: it ends as a hang-up signal ends it, at once with exit code 0, and
# says nothing. dash passes no hang-up signal on to its jobs, nor bash to a job it has disowned:
# the program must see that the terminal is gone. The kernel's hang-up signal reaches only the
# job in the foreground. The program runs as the second process of its job, after a shell that
# outlives the terminal to record its exit code; the stops go to the whole job.
test_hang_up() {
  local shell=$1 state pid disown=""
  [ "$shell" = bash ] && disown="; disown"
  cat >"$work/record.sh" <<'SH'
trap '' HUP
sh -c 'echo $$ > ../pid; echo $$ >> ../pids; exec "$0"' "$1" 2>"../stderr.$2"
echo $? >"../status.$2"
SH
  signal_job() { kill -"$1" -- "-$(ps -o pgid= -p "$(cat "$work/pid")" | tr -d ' ')"; }
  for state in foreground bg stop-cont waiting; do
    local tag=hup-$state after="; echo exit-hup-$state=\$?; stty -a > ../stty.hup-$state"
    start_shell "$shell"
    rm -f "$work/pid"
    [ "$state" = waiting ] && after=" &"
    shell_line "clear; stty -a > ../stty.before; sh ../record.sh '$exe' $tag$after"
    wait_until '[ -s "$work/pid" ]' || fail "$tag: no process id"
    case $state in
      foreground) wait_until '[ "$(pane_var alternate_on)" = 1 ]' || fail "$tag: not started" ;;
      bg)
        wait_until '[ "$(pane_var alternate_on)" = 1 ]' || fail "$tag: not started"
        # The recording shell stops at once, the program once it has given the terminal back:
        # the shell may take its line before that.
        signal_job TSTP
        wait_until '[[ "$(kova_state)" == T* ]] && [ "$(pane_var alternate_on)" = 0 ]' ||
          fail "$tag: not stopped by SIGTSTP with the terminal given back"
        expect_shells_terminal "$tag-bg" "bg$disown"
        ;;
      stop-cont)
        await_sky_prompt "$tag"  # the shell's text then goes below it
        signal_job STOP
        wait_until "shows_in_line 'exit-$tag=$(stop_status STOP)'" || fail "$tag: not stopped"
        signal_job CONT
        wait_until '[ "$(pane_var alternate_on)" = 0 ]' || fail "$tag: the screen not given back"
        [ -n "$disown" ] && expect_shells_terminal "$tag-disowned" "${disown#; }"
        ;;
      waiting)
        expect_waiting "$tag"
        [ -n "$disown" ] && expect_shells_terminal "$tag-disowned" "${disown#; }"
        ;;
    esac
    tm kill-server
    expect_gone "$tag" "its terminal went away"
    local took=$waited
    wait_until "[ -s '$work/status.$tag' ]" || fail "$tag: no exit code recorded"
    [ "$(cat "$work/status.$tag")" = 0 ] || fail "$tag: exit code $(cat "$work/status.$tag")"
    [ -s "$work/stderr.$tag" ] && fail "$tag: said $(cat "$work/stderr.$tag")"
    pass "$tag: ended $took after its terminal went away, exit code 0"
  done
}
# --- A table whose first line has no end, 3 GB or a terabyte (sparse files: nothing on the disk).
# The program keeps only the line's first columns: the 3 GB line ends in its own error, and its
# memory stays small all the while. Ctrl+C and SIGTERM during the read of the terabyte end it at
# once, long before the line would be whole.
# Bytes the program has read, and its peak memory in kB.
read_bytes() { awk '/^rchar:/ {print $2}' "/proc/$(cat "$work/pid")/io" 2>/dev/null; }
peak_memory() { awk '/^VmHWM:/ {print $2}' "/proc/$(cat "$work/pid")/status" 2>/dev/null; }
test_long_line() {
  start_shell bash
  truncate -s 3G "$work/line-3G.txt"
  start_kova long-line
  open_table "$work/line-3G.txt"
  wait_until 'shows "Error 62 at line 273"' 60 || fail "long-line: no error for a table of one line"
  [ "$(read_bytes)" -gt 3000000000 ] || fail "long-line: the error came before the line was read"
  [ "$(peak_memory)" -lt 100000 ] || fail "long-line: $(peak_memory) kB at the peak"
  pass "a line of 3 GB: its own error at line 273, $(peak_memory) kB at the peak"
  tm send-keys -t t C-c
  expect_clean_end long-line
}
test_long_reads() {
  start_shell bash
  truncate -s 1T "$work/line-1T.txt"
  local stop
  for stop in ctrl-c TERM; do
    start_kova "long-read-$stop"
    open_table "$work/line-1T.txt"
    # 2 GB take a fraction of a second alone, and many seconds on a machine busy building.
    wait_until '[ "$(read_bytes)" -gt 2000000000 ]' 60 ||
      fail "long-read-$stop: the long line is not being read"
    [ "$(peak_memory)" -lt 100000 ] || fail "long-read-$stop: $(peak_memory) kB at the peak"
    if [ "$stop" = ctrl-c ]; then tm send-keys -t t C-c; else signal_kova TERM; fi
    expect_clean_end "long-read-$stop"
  done
}

test_files() {
  start_shell bash
  # Names typed beyond ASCII: the UTF-8 names on disk, the bytes as typed in the file.
  start_kova names
  open_table "tablé.txt"
  save_as "résumé"
  expect_clean_end names
  [ -f "$work/bin/résumé.txt" ] || fail "no résumé.txt: $(ls "$work/bin" | grep -v FFstep)"
  [ "$(sed -n 2p "$work/bin/résumé.txt" | tr -d '\r' | iconv -f CP437 -t UTF-8)" = \
    "This output file name  : résumé.txt" ] || fail "the file does not name itself as typed"
  pass "tablé.txt opened, résumé saved as résumé.txt"

  # A FIFO as the table would wait for ever: device unavailable at once, then the end.
  mkfifo "$work/fifo.txt"
  start_kova fifo
  open_table "$work/fifo.txt"
  wait_until "shows 'Error 68 at line 270'" || fail "a FIFO as the table is not error 68"
  tm send-keys -t t Space
  expect_clean_end fifo

  # A file-size limit of 0: the first write of the results file fails with error 75 at its
  # line, instead of the signal ending the program.
  start_kova size-limit "ulimit -f 0"
  open_table "tablé.txt"
  save_as "limited"
  wait_until "shows 'Error 75 at line 869'" || fail "a refused write is not error 75 at line 869"
  tm send-keys -t t Space
  expect_clean_end size-limit
}

# --- Out of memory: the program's own message and exit code 1, never an abort; the terminal as
# it was; a results file being written keeps what was written.
test_out_of_memory() {
  [ -f "$fail_alloc" ] || fail "no allocation-failing library given"
  start_shell bash
  local oom="the program ran out of memory and stopped"
  expect_said() {
    [ "$(cat "$work/stderr.$1")" = "kova-tty: $2" ] ||
      fail "$1: on stderr '$(cat "$work/stderr.$1")', not 'kova-tty: $2'"
    pass "$1: said '$2'"
  }
  preload="export LD_PRELOAD=$fail_alloc KOVA_FAIL_FROM"

  # Every allocation fails from the table's opening: in every thread, or in the terminal loop's
  # alone (the main thread), whose failure must end the program as well.
  local threads
  for threads in all main; do
    start_kova "oom-$threads" "$preload=tablé.txt KOVA_FAIL_THREADS=$threads"
    open_table "tablé.txt"
    expect_restored "oom-$threads" 1
    expect_said "oom-$threads" "$oom"
  done

  # The program's thread runs out of memory while it writes a results file (some allocations
  # after its opening still succeed): the file keeps what was written, a beginning of the file
  # that a run with memory writes, but for its name and the date and time.
  start_kova complete
  open_table "tablé.txt"
  save_as "complete"
  expect_clean_end complete
  start_kova oom-file "$preload=partial.txt KOVA_FAIL_THREADS=others KOVA_FAIL_SPARE=12"
  open_table "tablé.txt"
  save_as "partial"
  expect_restored oom-file 1
  expect_said oom-file "$oom"
  # Lines 2, 3 and 4 name the file, the date and the time.
  normal() { tr -d '\r' <"$1" | sed '2,4d'; }
  local written complete
  written=$(normal "$work/bin/partial.txt")
  complete=$(normal "$work/bin/complete.txt")
  [ -n "$written" ] || fail "oom-file: nothing written before memory ran out"
  [ "$written" != "$complete" ] && [ "${complete#"$written"}" != "$complete" ] ||
    fail "oom-file: not a beginning of the complete file: $(cat "$work/bin/partial.txt")"
  pass "oom-file: $(wc -l <"$work/bin/partial.txt") lines of $(wc -l <"$work/bin/complete.txt") kept"

  # A thread that cannot be started (EAGAIN): the same plain message, the terminal restored.
  start_kova oom-thread "$preload=$work/bin KOVA_FAIL_WHAT=thread-starts" at-once
  expect_restored oom-thread 1
  expect_said oom-thread "$oom"

  # Every allocation failing from the start, before the program's own code runs: not even the
  # C++ runtime's reserve for exceptions could be made, so that none can be thrown.
  for threads in all main; do
    start_kova "oom-start-$threads" "$preload=:start KOVA_FAIL_THREADS=$threads" at-once
    expect_restored "oom-start-$threads" 1
    expect_said "oom-start-$threads" "$oom"
  done
}

case $concern in
  start_keys | close_requests | stop_bash | stop_dash | long_line | long_reads | files | \
    out_of_memory)
    "test_$concern" ;;
  background_bash | background_dash) test_background "${concern#background_}" ;;
  sigstop_bash | sigstop_dash) test_sigstop "${concern#sigstop_}" ;;
  hang_up_bash | hang_up_dash) test_hang_up "${concern#hang_up_}" ;;
  *) echo "unknown concern '$concern'"; exit 2 ;;
esac
echo "tmux test $concern: all checks passed"
