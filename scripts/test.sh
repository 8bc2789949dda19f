#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test; then again under
# AddressSanitizer with UndefinedBehaviorSanitizer, and the store's concurrency test under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup.sh"

echo "== build and test"
"$root/scripts/configure.sh" "$root/build" -DTARROWIN_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

echo "== address and undefined-behaviour sanitizers"
"$root/scripts/configure.sh" "$root/build-asan" -DTARROWIN_WERROR=ON -DTARROWIN_SANITIZE=address,undefined \
  -DTARROWIN_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"

echo "== thread sanitizer over the state store"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARROWIN_WERROR=ON \
  -DTARROWIN_SANITIZE=thread -DTARROWIN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-tsan" --parallel "$jobs" --target components_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "$root/build-tsan/tests/components_tests" --gtest_filter='StateStore*'

if [ -x "$root/fuzz/run.sh" ]; then
  echo "== fuzz targets over their corpora"
  "$root/fuzz/run.sh"
fi
echo "== all tests passed"
