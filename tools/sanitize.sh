#!/usr/bin/env bash
# Every test once more, in a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/): the unit tests, the terminal version in tmux and the window under Xvfb.
# Any report fails the run, also one from a program whose exit code a test does not look at:
# the reports go to files, which are shown at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVA_SANITIZE=ON -DKOVA_BENCH=OFF
cmake --build build-sanitize -j"$jobs"

reports=$PWD/build-sanitize/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
# A distinct exit code, so that a report never passes for an expected failure of the program.
status=0
env ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:exitcode=86:log_path=$reports/asan" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86:log_path=$reports/ubsan" \
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" || status=1

if compgen -G "$reports/*" >/dev/null; then
  echo "FAIL: the sanitizers reported:"
  cat "$reports"/*
  status=1
fi
[ "$status" -eq 0 ] && echo "sanitizer pass: no reports"
exit "$status"
