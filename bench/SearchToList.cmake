# A search matching every one of 2,000,000 entries, alone and with its results shown in a new List window.
tarrowin_benchmark(search_to_list_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/SearchToListBenchmark.cpp tarrowin_windows)
target_compile_definitions(search_to_list_benchmark PRIVATE
  TARROWIN_BENCH_SCRATCH="${CMAKE_BINARY_DIR}/bench-scratch")
