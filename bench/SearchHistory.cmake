# Reading a stored search history of 10,000 to 100,000 entries, as a row does at its first Search or History click,
# and at the clicks after it, beside the entry-by-entry duplicate check the history used before.
tarrowin_benchmark(search_history_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/SearchHistoryBenchmark.cpp tarrowin_windows)
target_compile_definitions(search_history_benchmark PRIVATE
  TARROWIN_BENCH_SCRATCH="${CMAKE_BINARY_DIR}/bench-scratch")
