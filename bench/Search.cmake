# The search engine against fdfind and find over the same generated tree of 500,000 files.
tarrowin_benchmark(search_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/SearchBenchmark.cpp tarrowin_windows)
target_compile_definitions(search_benchmark PRIVATE TARROWIN_BENCH_SCRATCH="${CMAKE_BINARY_DIR}/bench-scratch")
