# One preview refresh of the rename dialog for each kind of rule, beside sed applying the same expression.
tarrowin_benchmark(rename_engine_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/RenameEngineBenchmark.cpp tarrowin_windows)
target_compile_definitions(rename_engine_benchmark PRIVATE
  TARROWIN_BENCH_SCRATCH="${CMAKE_BINARY_DIR}/bench-scratch")
