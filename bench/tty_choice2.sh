#!/usr/bin/env bash
# The terminal program as a user runs it, in tmux: the CPU time that menu choice 2 (all 91
# alphas, five pages) costs beyond idle, all threads of the process, against the floor of
# reading the same 91 files with cat. Once with the files as the build writes them (CR LF) and
# once with copies whose records end in LF alone; each RUNS times (default 5), interleaved.
#
#   bench/tty_choice2.sh build/kova/kova-tty [RUNS]
#
# Prints one ratio per run and style, then the median and the range per style.
set -euo pipefail
built=$(realpath "$1")
runs=${2:-5}
source "$(dirname "$0")/tmux_support.sh"

# Each style in a folder of its own beside a copy of the program, which works in its folder.
for style in crlf lf; do
  mkdir "$work/$style"
  cp "$built" "$(dirname "$built")/example_ff_table.txt" "$work/$style/"
done
for f in "$(dirname "$built")"/FFstep1_phi2_theta2_basic_*_V2-0.txt; do
  cp "$f" "$work/crlf/"
  tr -d '\r' <"$f" >"$work/lf/$(basename "$f")"
done

last_line() { pane | grep -v '^$' | tail -1; }
await() {
  for _ in $(seq 800); do
    [[ "$(last_line)" == *"$1" ]] && return 0
    sleep 0.025
  done
  echo "no '$1' on the screen:" >&2
  pane >&2
  exit 1
}

# The ratio for one run in folder $1.
one_run() {
  local dir=$1
  start_program "$dir"
  opening_dialogue example_ff_table.txt
  tm send-keys -t t Enter
  await "Enter # =>?"
  local pid c0 c1 t0 t1 idle
  pid=$(cat "$work/pid")
  idle=$(idle_rate "$pid")
  c0=$(cpu_ns "$pid") t0=$(now_ns)
  tm send-keys -t t 2 Enter
  for _ in 1 2 3 4 5; do
    await " Press any key to continue!"
    tm send-keys -t t Space
  done
  await "Enter # =>?"
  c1=$(cpu_ns "$pid") t1=$(now_ns)
  tm kill-server
  local beyond floor
  beyond=$(echo "($c1 - $c0) - $idle * ($t1 - $t0)" | bc -l)
  floor=$(cd "$dir" && TIMEFORMAT='%3U %3S' && { time cat FFstep1_phi2_theta2_basic_*_V2-0.txt >/dev/null; } 2>&1 |
    awk '{printf "%d", ($1 + $2) * 1e9}')
  echo "$beyond / $floor" | bc -l
}

declare -A ratios
for ((r = 1; r <= runs; ++r)); do
  for style in crlf lf; do
    ratio=$(one_run "$work/$style")
    printf '%s run %d: %.2f\n' "$style" "$r" "$ratio"
    ratios[$style]+="$ratio "
  done
done
for style in crlf lf; do
  # shellcheck disable=SC2086
  printf '%s\n' ${ratios[$style]} | sort -g | awk -v s="$style" \
    '{v[NR] = $1} END {printf "%s: median %.2f, range %.2f to %.2f\n", s, v[int((NR + 1) / 2)], v[1], v[NR]}'
done
