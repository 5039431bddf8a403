#!/usr/bin/env bash
# Runs one fuzzer from its seed corpus for a number of seconds (0: until it is stopped) and says
# how many inputs it ran. A crash, a leak, a slow input or a failed model check fails the run;
# the input that caused it is kept in WORK/artifacts.
#   run.sh FUZZER SEED_CORPUS WORK SECONDS [libFuzzer options...]
set -uo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
name=$(basename "$fuzzer")

# New inputs go into the work folder's corpus, never into the seeds kept with the project.
mkdir -p "$work/corpus" "$work/artifacts"
options=(-timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "-artifact_prefix=$work/artifacts/")
[ "$seconds" -gt 0 ] && options+=("-max_total_time=$seconds")

# The run's time is measured here: libFuzzer says it only when it stops by itself, not after
# Ctrl+C.
started=${EPOCHREALTIME/[.,]/}
# Its progress shows on a terminal; elsewhere (CI) it goes to the log alone.
if [ -t 1 ]; then
  "$fuzzer" "${options[@]}" "$@" "$work/corpus" "$seeds" 2>&1 | tee -i "$work/log"
  code=${PIPESTATUS[0]}
else
  "$fuzzer" "${options[@]}" "$@" "$work/corpus" "$seeds" 2>"$work/log"
  code=$?
fi
elapsed=$((${EPOCHREALTIME/[.,]/} - started))  # microseconds
took=$(((elapsed + 500000) / 1000000))
[ "$code" -eq 72 ] && code=0  # stopped by Ctrl+C

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
rate=?
[ -n "$runs" ] && rate=$((runs * 1000000 / (elapsed > 0 ? elapsed : 1)))
# A harness over the ways of reading records names those it ran and those it skipped.
ways=$(sed -n 's/^record ways run: /; ways run: /p' "$work/log" | head -1)
echo "$name: ${runs:-?} inputs in $took s ($rate/s), corpus of $(ls "$work/corpus" | wc -l) + $(ls "$seeds" | wc -l) seeds$ways" |
  tee "$work/summary"
if [ "$code" -ne 0 ]; then
  echo "FAIL: $name exited with $code; the end of its log ($work/log):"
  tail -n 80 "$work/log"
  ls "$work/artifacts"/* 2>/dev/null
  exit 1
fi
