#!/usr/bin/env bash
# Builds KOVA and runs every test; then every test again with the sanitizers, and each fuzz
# harness for a short time.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
tools/sanitize.sh
tools/fuzz.sh
