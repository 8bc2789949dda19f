# The Info window's open time and the time of one click at 1, 1,000 and 40,000 paths; the open of 10,000 paths
# against stat and getfattr -d over the same paths.
tarrowin_benchmark(info_window_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/InfoWindowBenchmark.cpp tarrowin_windows)
target_compile_definitions(info_window_benchmark PRIVATE
  TARROWIN_BENCH_SCRATCH="${CMAKE_BINARY_DIR}/bench-scratch")
