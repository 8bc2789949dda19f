# Every target of the project compiles with these; Qt and other imported headers are system headers.
add_library(tarrowin_warnings INTERFACE)
target_compile_options(tarrowin_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough -Wformat=2
  $<$<BOOL:${TARROWIN_WERROR}>:-Werror>)
# -Wnull-dereference stays off: g++ 12 reports every QPointer read after its own null check in optimised builds.
