# Filling a List window with 100,000 paths and sorting them, beside ls -f over their folder and sort(1) over their
# names.
tarrowin_benchmark(list_window_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/ListWindowBenchmark.cpp tarrowin_windows)
target_compile_definitions(list_window_benchmark PRIVATE
  TARROWIN_BENCH_SCRATCH="${CMAKE_BINARY_DIR}/bench-scratch")
