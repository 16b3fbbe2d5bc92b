# mode13_web_page(TARGET): makes the executable TARGET (built with
# emscripten, linked with mode13_page) a page: the module mode13.js and
# mode13.wasm at the top of the build folder, beside the page that shows it
# (index.html, with what makes it work offline and installable) and the same
# page as one file that runs opened from the disk (mode13.html).
set(MODE13_PAGE_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "The page's sources")

function(mode13_web_page target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(dir ${MODE13_PAGE_DIR})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME mode13 SUFFIX ".js"
                                             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  # No ports, no file system, no growth: the programs allocate nothing while
  # they run. The browser's loop drives the frames, so nothing needs ASYNCIFY.
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sFILESYSTEM=0
    -sALLOW_MEMORY_GROWTH=0
    -sTOTAL_STACK=1MB
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
    --closure 0)
  set(page_files index.html manifest.webmanifest service-worker.js icon.png)
  list(TRANSFORM page_files PREPEND ${dir}/page/ OUTPUT_VARIABLE page_sources)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_sources} $<TARGET_FILE_DIR:${target}>
    COMMAND Python3::Interpreter ${dir}/one_file_page.py ${dir}/page/index.html
            $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/mode13.wasm
            ${dir}/page/icon.png $<TARGET_FILE_DIR:${target}>/mode13.html
    VERBATIM)
  # A change to the page alone links the module anew, so that the copies follow.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page_sources}
               ${dir}/one_file_page.py)
endfunction()
