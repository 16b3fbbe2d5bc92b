# mode13_add_page(TARGET): the program TARGET also as a page, built beside
# its binary in TARGET-page/ (index.html, mode13.js, mode13.wasm and the
# one-file mode13.html), when emscripten (emcmake) is found; without it, a
# note and nothing more. The page is built from the program's own sources
# over the mode13 sources this package ships, compiled for WebAssembly the
# first time and kept in that folder. Its main() stays as it is:
# pc::run_program_binary is the page there.
set(_mode13_page_project ${CMAKE_CURRENT_LIST_DIR}/page)
set(_mode13_shipped_source ${CMAKE_CURRENT_LIST_DIR}/@mode13_source_from_cmake_dir@)

function(mode13_add_page target)
  find_program(MODE13_EMCMAKE emcmake)
  if(NOT MODE13_EMCMAKE)
    message(STATUS "mode13: no emcmake (emscripten), so no page for ${target}")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(TRANSFORM sources PREPEND ${source_dir}/ REGEX "^[^/]")
  get_target_property(includes ${target} INCLUDE_DIRECTORIES)
  if(NOT includes)
    set(includes "")
  endif()
  get_filename_component(mode13_source ${_mode13_shipped_source} ABSOLUTE)
  set(node_path "$ENV{NODE_PATH}")
  if(NOT node_path)
    set(node_path /usr/share/nodejs)
  endif()
  include(ExternalProject)
  string(REPLACE ";" "|" sources "${sources}")
  string(REPLACE ";" "|" includes "${includes}")
  ExternalProject_Add(${target}_page
    SOURCE_DIR ${_mode13_page_project}
    BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/${target}-page
    LIST_SEPARATOR |
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${node_path}
                      ${MODE13_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
                      -DCMAKE_BUILD_TYPE=MinSizeRel -DMODE13_SOURCE_DIR=${mode13_source}
                      -DMODE13_PAGE_PROGRAM=${target} -DMODE13_PAGE_SOURCES=${sources}
                      -DMODE13_PAGE_INCLUDES=${includes}
    BUILD_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${node_path}
                  ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${target}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    USES_TERMINAL_BUILD TRUE)
endfunction()
