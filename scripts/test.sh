#!/usr/bin/env bash
# Set-up and the check that each library's links match its includes, then every test in two
# builds: the Release build with warnings as errors (its tests, its benchmarks compiled, the
# README's run command with a scripted sign-in, the installed programs run from another folder),
# then the address and undefined-behaviour sanitizer build with leak checking. ccache is used when
# installed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check_links.sh
jobs=$(nproc)
launcher=$(command -v ccache || true)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRACKER_WERROR=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The README's run command, with a scripted sign-in through it.
scripts/smoke.sh >/dev/null 2>&1 || { echo "smoke: scripted sign-in through scripts/run.sh failed"; scripts/smoke.sh; exit 1; }
echo "smoke: scripted sign-in through scripts/run.sh passed"
scripts/install_check.sh build

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRACKER_SANITIZE=ON \
  -DTRACKER_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"
cmake --build build-sanitize -j "$jobs"
# Leaks are errors; the suppressions cover only the font libraries' process-wide caches. glib
# allocates its objects with plain malloc here, so that a leaked one is seen. Stack traces stay
# unsymbolised in this run (symbolising the suppressed font-cache reports costs each test process
# about half a second); a test that fails runs again with them symbolised, for a readable report.
san_env=(G_SLICE=always-malloc
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  UBSAN_OPTIONS=print_stacktrace=1)
if ! env "${san_env[@]}" ASAN_OPTIONS=detect_leaks=1:symbolize=0 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"; then
  env "${san_env[@]}" ASAN_OPTIONS=detect_leaks=1 \
    ctest --test-dir build-sanitize --rerun-failed --output-on-failure -j "$jobs" || true
  exit 1
fi
