#!/usr/bin/env bash
# Installs what is missing, checks the format of every C++ file, builds everything with warnings as errors and
# runs every test; then rebuilds the
# tests under AddressSanitizer with UndefinedBehaviorSanitizer and runs them again, and runs the threaded
# tests (state store, search, list rows, folder walks) under ThreadSanitizer. The sanitizer folders build only what the
# tests run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup.sh"

configure() { # configure BUILD_DIR [cmake options...]
  local build=$1
  shift
  cmake -S "$root" -B "$build" -G Ninja -DTARROWIN_WERROR=ON "$@" >/dev/null
}

echo "== format"
"$root/scripts/check-format.sh"

echo "== build with warnings as errors, and test"
"$root/scripts/configure.sh" "$root/build" -DTARROWIN_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

echo "== address and undefined-behaviour sanitizers"
configure "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTARROWIN_SANITIZE=address,undefined \
  -DTARROWIN_BUILD_BENCHMARKS=OFF
cmake --build "$root/build-asan" --parallel "$jobs" --target all_tests
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"

echo "== thread sanitizer over the state store, the search walks, the rows of lists and the folder walks"
configure "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DTARROWIN_SANITIZE=thread -DTARROWIN_BUILD_BENCHMARKS=OFF
cmake --build "$root/build-tsan" --parallel "$jobs" --target components_tests windows_tests platform_tests
(cd "$root/build-tsan/tests" && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ./components_tests --gtest_filter='StateStore*' &&
  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ./windows_tests --gtest_filter='SearchEngine*:SearchQueue*:ListWindowDataSource2Test.RowsAddedFromSeveralThreads*:ListWindowStateTest.*' &&
  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ./platform_tests --gtest_filter='FolderWalk*:WorkerGroup*')

if [ -x "$root/fuzz/run.sh" ]; then
  echo "== fuzz targets over their corpora"
  "$root/fuzz/run.sh"
fi
echo "== all tests passed"
