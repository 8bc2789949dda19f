# Every target of the project compiles with these; Qt and other imported headers are system headers.
add_library(tarrowin_warnings INTERFACE)
target_compile_options(tarrowin_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wnull-dereference -Wimplicit-fallthrough -Wformat=2
  $<$<BOOL:${TARROWIN_WERROR}>:-Werror>
  # Only optimised builds report null dereferences, and there g++ 12 also reports every QPointer used after its
  # own null check (the guard is read again through a relaxed atomic), so they are shown but do not fail.
  $<$<BOOL:${TARROWIN_WERROR}>:-Wno-error=null-dereference>)
