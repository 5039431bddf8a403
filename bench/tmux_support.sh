# What the benchmarks of the terminal program share, sourced after `set -euo pipefail`: a tmux
# server and a work folder of their own, removed at the end; the pane; the clocks.
unset TMUX
command -v tmux >/dev/null || { echo "tmux is missing (tools/install-deps.sh)"; exit 1; }

work=$(mktemp -d)
socket="kova-bench-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

pane() { tm capture-pane -p -t t; }
now_ns() { date +%s%N; }
# Nanoseconds of CPU that the threads of process $1 have run.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {print s}'; }
# The CPU that process $1 uses while it waits (the sound output's mixer, for one), in
# nanoseconds per nanosecond over a second.
idle_rate() {
  local c0 c1 t0 t1
  c0=$(cpu_ns "$1") t0=$(now_ns)
  sleep 1
  c1=$(cpu_ns "$1") t1=$(now_ns)
  echo "($c1 - $c0) / ($t1 - $t0)" | bc -l
}

# Starts the program of folder $1 in the pane, its process id in $work/pid; "ended" shows when it
# has ended.
start_program() {
  tm new-session -d -s t -x 90 -y 30 -c "$1" "env ALSOFT_DRIVERS=null bash --norc --noprofile"
  tm send-keys -t t "sh -c 'echo \$\$ > $work/pid; exec ./kova-tty'; echo ended" Enter
}
# The rest needs the script's own `await TEXT`, which waits until the screen shows TEXT.
# Types a text: the keyboard queue holds 15 keys, so a long one goes in pieces.
type_text() {
  local text=$1 shown=""
  while [ -n "$text" ]; do
    shown+=${text:0:10}
    tm send-keys -t t -l "${text:0:10}"
    text=${text:10}
    await "$shown"
  done
}
# The opening dialogue: T_sky 10 K, T_earth 290 K and the table $1, typed but not yet entered.
opening_dialogue() {
  await "Sky Temperature (K)?"
  tm send-keys -t t 10 Enter
  await "Earth Temperature (K)?"
  tm send-keys -t t 290 Enter
  await ".txt?"
  type_text "$1"
}
