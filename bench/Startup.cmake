# Start-up with nothing to open against a bare Qt window with a menu bar: each launched on an X server until its
# first window is mapped.
add_executable(bare_menu_window ${CMAKE_CURRENT_SOURCE_DIR}/BareMenuWindow.cpp)
target_link_libraries(bare_menu_window PRIVATE Qt6::Widgets tarrowin_warnings)
tarrowin_benchmark(startup_benchmark ${CMAKE_CURRENT_SOURCE_DIR}/StartupBenchmark.cpp Qt6::Core X11::X11)
add_dependencies(startup_benchmark tarrowin bare_menu_window)
target_compile_definitions(startup_benchmark PRIVATE
  TARROWIN_BENCH_SCRATCH="${CMAKE_BINARY_DIR}/bench-scratch"
  TARROWIN_PROGRAM="$<TARGET_FILE:tarrowin>"
  BARE_MENU_WINDOW_PROGRAM="$<TARGET_FILE:bare_menu_window>")
