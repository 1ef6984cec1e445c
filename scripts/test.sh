#!/usr/bin/env bash
# Set-up, build and every test: the normal build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The README's run command, with a scripted sign-in through it.
scripts/smoke.sh >/dev/null 2>&1 || { echo "smoke: scripted sign-in through scripts/run.sh failed"; scripts/smoke.sh; exit 1; }
echo "smoke: scripted sign-in through scripts/run.sh passed"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRACKER_SANITIZE=ON -DTRACKER_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
