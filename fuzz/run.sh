#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer, runs each over its seed corpus, then fuzzes each for a short
# bounded time. Exits non-zero when an input crashes a target (the input is kept in build-fuzz/artifacts).
#   TARROWIN_FUZZ_SECONDS=N  fuzz each target for N seconds (default 20)
#   TARROWIN_FUZZ_RUNS=N     fuzz each target for N inputs instead (a longer campaign)
#   fuzz/run.sh TARGET...    only these targets
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${TARROWIN_FUZZ_SECONDS:-20}
runs=${TARROWIN_FUZZ_RUNS:-}
# Every target the build makes, so a new one is never built without being run.
mapfile -t targets < <(sed -n 's/^tarrowin_fuzz_target(\([a-z-]*\).*/\1/p' "$root/fuzz/CMakeLists.txt")
if [ "$#" -gt 0 ]; then
  targets=("$@")
fi
if [ -n "$runs" ]; then
  budget=(-runs="$runs")
  described="$runs inputs"
else
  budget=(-max_total_time="$seconds")
  described="${seconds}s"
fi

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --parallel "$(nproc)"

mkdir -p "$build/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in "${targets[@]}"; do
  seeds="$root/fuzz/corpus/$target"
  # New inputs the fuzzer finds stay in the build folder; the seeds in the repository are left as they are.
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/$target.log"
  echo "== $target: seed corpus, then fuzzing for $described"
  if ! "$build/$target" -runs=0 -artifact_prefix="$build/artifacts/$target-" "$seeds" >"$log" 2>&1 ||
     ! "$build/$target" "${budget[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$build/artifacts/$target-" "$work" "$seeds" >>"$log" 2>&1; then
    grep -v '^#[0-9]' "$log" | tail -60 >&2
    echo "== $target failed; the input is kept in $build/artifacts" >&2
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$log" | tail -1
done
echo "== fuzz targets passed"
