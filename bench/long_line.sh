#!/usr/bin/env bash
# A far-field table or a rotation file of one endless line, in the terminal program as a user
# runs it in tmux: the peak memory of the process (its maximum resident set, VmHWM, up to the
# program's own error on the screen), the time from Enter to that error, and the CPU time that
# the process spent meanwhile beyond idle (all threads) against the CPU time of `cat` reading the
# same file in the same run.
#
#   bench/long_line.sh build/kova/kova-tty [BYTES]
#
# BYTES is the line's length (default 3000000000, the line of `head -c 3000000000 /dev/zero |
# tr '\0' 7`); the file is written to a temporary folder on /tmp's file system and is in the
# page cache for both timings. Both cases are timed from the Enter after the table's name, the
# key that starts the reading. In the rotation file's case the program then reads the example
# table's first lines, pauses 2 s, reads the whole table (about 2.4 MB) and goes on to the
# rotation file of alpha 0 without a key. The last text it shows before, " please, wait ...",
# is seen only when the screen is next looked at, by when a fast machine may have read much or
# all of the long line: a timing from there depends on the polling, not on the reading.
set -euo pipefail
built=$(realpath "$1")
bytes=${2:-3000000000}
source "$(dirname "$0")/tmux_support.sh"

# The program works in its folder: a copy with the example table and the rotation files linked,
# but for the one of alpha 0, which is the long line in the second case.
mkdir "$work/table" "$work/rotation"
for dir in table rotation; do
  cp "$built" "$(dirname "$built")/example_ff_table.txt" "$work/$dir/"
  for f in "$(dirname "$built")"/FFstep1_phi2_theta2_basic_*_V2-0.txt; do ln -s "$f" "$work/$dir/"; done
done
line="$work/line.txt"
head -c "$bytes" /dev/zero | tr '\0' 7 >"$line"
ln -sf "$line" "$work/rotation/FFstep1_phi2_theta2_basic_00_V2-0.txt"

# Waits for a text on the screen (grep's options may come first).
await() {
  for _ in $(seq 4000); do
    pane | grep -q -F "$@" && return 0
    sleep 0.025
  done
  echo "no '${*: -1}' on the screen:" >&2
  pane >&2
  exit 1
}
# One case in folder $1 with table name $2, timed from the Enter after the name: prints the peak
# memory, the time and the ratio.
one_case() {
  local dir=$1 table=$2 t0 t1 c0 c1 pid
  start_program "$dir"
  opening_dialogue "$table"
  pid=$(cat "$work/pid")
  local idle
  idle=$(idle_rate "$pid")
  t0=$(now_ns) c0=$(cpu_ns "$pid")
  tm send-keys -t t Enter
  # The program's own answer: an error at a line, the table "not in accordance with the right
  # format", the rotation file "incomplete".
  await -e "Error" -e "right format" -e "incomplete"
  t1=$(now_ns) c1=$(cpu_ns "$pid")
  local peak
  peak=$(awk '/^VmHWM:/ {print int($2 / 1024)}' "/proc/$pid/status")
  tm send-keys -t t C-c
  await "ended"
  tm kill-server
  local floor beyond
  floor=$(TIMEFORMAT='%3U %3S' && { time cat "$line" >/dev/null; } 2>&1 |
    awk '{printf "%d", ($1 + $2) * 1e9}')
  beyond=$(echo "($c1 - $c0) - $idle * ($t1 - $t0)" | bc -l)
  printf 'peak RSS %d MB, %.2f s to the error, CPU beyond idle %.2f s, over cat %.2f\n' "$peak" \
    "$(echo "($t1 - $t0) / 1000000000" | bc -l)" "$(echo "$beyond / 1000000000" | bc -l)" \
    "$(echo "$beyond / $floor" | bc -l)"
}

cat "$line" >/dev/null  # into the page cache
echo "the far-field table, one line of $bytes bytes:"
one_case "$work/table" "$line"
echo "the rotation file of alpha 0, one line of $bytes bytes:"
# Its time holds the table's reading and the program's pause of 2 s before the long line's.
one_case "$work/rotation" example_ff_table.txt
