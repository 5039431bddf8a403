# What the benchmarks of the terminal program share, sourced after `set -euo pipefail`: a tmux
# server and a work folder of their own, removed at the end; the pane; the clocks.
unset TMUX
command -v tmux >/dev/null || { echo "tmux is missing (tools/install-deps.sh)"; exit 1; }

work=$(mktemp -d)
socket="kova-bench-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT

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
