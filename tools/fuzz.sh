#!/usr/bin/env bash
# The fuzz harnesses of tests/fuzz/, built with clang and libFuzzer in build-fuzz/.
#   tools/fuzz.sh                     each harness for KOVA_FUZZ_SECONDS (default 20), as CI does
#   tools/fuzz.sh NAME [SECONDS] ...  one harness (NAME a folder of tests/fuzz/) for SECONDS, or
#                                     until Ctrl+C without them; libFuzzer options may follow
# New inputs and any failing input are kept in build-fuzz/tests/fuzz/NAME/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KOVA_FUZZ_SECONDS:-20}

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKOVA_FUZZ=ON -DKOVA_WINDOW=OFF -DKOVA_BENCH=OFF -DKOVA_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target kova_fuzzers

if [ $# -eq 0 ]; then
  status=0
  ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)" || status=1
  cat build-fuzz/tests/fuzz/*/summary
  exit "$status"
fi

name=$1
shift
[ -d "tests/fuzz/$name/corpus" ] || {
  echo "no fuzz harness '$name'; there are: $(cd tests/fuzz && ls -d */corpus | sed 's|/corpus||' | tr '\n' ' ')"
  exit 2
}
run_for=0
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  run_for=$1
  shift
fi
exec bash tests/fuzz/run.sh "build-fuzz/tests/fuzz/kova_fuzz_$name" "tests/fuzz/$name/corpus" \
  "build-fuzz/tests/fuzz/$name" "$run_for" "$@"
