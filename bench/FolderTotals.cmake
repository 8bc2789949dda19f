# The folder total of the attribute layer against du -sb and du -s --apparent-size over the same generated tree.
tarrowin_benchmark(folder_totals_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/FolderTotalsBenchmark.cpp tarrowin_files)
target_compile_definitions(folder_totals_benchmark PRIVATE
  TARROWIN_BENCH_SCRATCH="${CMAKE_BINARY_DIR}/bench-scratch")
