# tarrowin_layer(NAME folders... LINKS libs...)
# Each layer of the system is one library made of the sources of its folders. A layer links only the layers
# beneath it; tests/LayeringTest checks that no source includes a header of a layer above its own.
function(tarrowin_layer name)
  cmake_parse_arguments(LAYER "" "" "FOLDERS;SHALLOW_FOLDERS;LINKS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS LAYER_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.qrc)
    list(APPEND sources ${found})
  endforeach()
  foreach(folder IN LISTS LAYER_SHALLOW_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.qrc)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h|ui|qrc)$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${LAYER_LINKS} PRIVATE tarrowin_warnings)
    set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS "${CMAKE_CURRENT_SOURCE_DIR}")
    # The Ninja build of moc and uic only watches the files it saw last time, so a header or form added to the
    # folders would never be processed. The list of the layer's files, rewritten only when it changes, makes them
    # run again.
    string(REPLACE ";" "\n" listed "${sources}")
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt CONTENT "${listed}\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  else()
    # A layer whose folders hold no sources yet still takes its place in the chain.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${LAYER_LINKS})
  endif()
endfunction()
