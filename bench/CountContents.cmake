# Counting a folder's contents against find | wc -l over the same generated tree.
tarrowin_benchmark(count_contents_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/CountContentsBenchmark.cpp tarrowin_files)
target_compile_definitions(count_contents_benchmark PRIVATE
  TARROWIN_BENCH_SCRATCH="${CMAKE_BINARY_DIR}/bench-scratch")
