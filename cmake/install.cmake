# What `cmake --install` puts in place, and the package other projects find
# with find_package(mode13 CONFIG REQUIRED COMPONENTS ...): the programs, the
# tool, the libraries as components (mode13::process, mode13::pc,
# mode13::raster, mode13::draw, mode13::images, mode13::video, mode13::hosts,
# mode13::window, mode13::terminal, mode13::screensaver and mode13::tool),
# their headers, a pkg-config file for each and the Debian packages.
include(CMakePackageConfigHelpers)

# FILE.gz in the build tree, made with gzip -9n (no name or time inside, so
# the same file makes the same bytes); its path in the variable named.
function(mode13_gzip file out_var)
  get_filename_component(name ${file} NAME)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/gz/${name}.gz)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gz
                     COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${file} ${out}
                     DEPENDS ${file} VERBATIM)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()

# Each component, with the components it needs and, for static libraries,
# the packages a user's build must find for it. Only what this build has.
set(mode13_components process pc raster draw images hosts)
set(mode13_needs_process "")
set(mode13_needs_pc process)
set(mode13_needs_raster pc)
set(mode13_needs_draw raster)
set(mode13_needs_images pc)
set(mode13_needs_hosts pc)
set(mode13_needs_video images)
set(mode13_needs_window hosts images)
set(mode13_needs_terminal hosts)
set(mode13_needs_screensaver hosts)
set(mode13_needs_tool images hosts)
foreach(host video window terminal screensaver)
  string(TOUPPER ${host} option)
  if(MODE13_${option})
    list(APPEND mode13_components ${host})
    list(APPEND mode13_needs_tool ${host})
  endif()
endforeach()
list(APPEND mode13_components tool)
if(BUILD_SHARED_LIBS)
  set(mode13_static FALSE)
else()
  set(mode13_static TRUE)
endif()

# What pkg-config needs of the system's packages (for static linking), and
# of giflib, which has no pkg-config file.
set(mode13_pc_private_images "libpng")
set(mode13_pc_private_draw "libpng")
set(mode13_pc_private_libs_images "-lgif")
set(mode13_pc_private_video "libavformat libavcodec libswscale libavutil")
set(mode13_pc_private_window "sdl2")
set(mode13_pc_private_terminal "chafa zlib")
set(mode13_pc_private_screensaver "x11 xext")

string(REGEX REPLACE "[^/]+" ".." mode13_pc_up "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
set(mode13_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/mode13)

# Installed binaries find the libraries beside them wherever the prefix is,
# without a path of their own where the system looks anyway.
list(FIND CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" system_libdir)
if(system_libdir EQUAL -1)
  file(RELATIVE_PATH libdir_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(rpath "$ORIGIN/${libdir_from_bin}")
  set(library_rpath "$ORIGIN")
else()
  set(rpath "")
  set(library_rpath "")
endif()

foreach(component ${mode13_components})
  set(target mode13_${component})
  if(component STREQUAL "tool")
    set(target mode13_cli)
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${component} INSTALL_RPATH "${library_rpath}")
  add_library(mode13::${component} ALIAS ${target})
  install(TARGETS ${target} EXPORT mode13-${component}-targets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libraries
                  NAMELINK_COMPONENT development
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(EXPORT mode13-${component}-targets NAMESPACE mode13:: DESTINATION ${mode13_cmake_dir}
          COMPONENT development)

  # Its pkg-config file: mode13-COMPONENT.
  set(pc_requires "")
  foreach(needed ${mode13_needs_${component}})
    string(APPEND pc_requires " mode13-${needed}")
  endforeach()
  string(STRIP "${pc_requires}" pc_requires)
  set(pc_requires_private "${mode13_pc_private_${component}}")
  set(pc_libs_private "${mode13_pc_private_libs_${component}}")
  set(pc_name ${component})
  set(pc_library ${target})
  configure_file(cmake/mode13-component.pc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/mode13-${component}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/mode13-${component}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
endforeach()

foreach(program ringdemo seascape rastertour mode13)
  set_target_properties(${program} PROPERTIES INSTALL_RPATH "${rpath}")
endforeach()
install(TARGETS ringdemo seascape rastertour mode13 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT programs)
# Man pages (the tool in section 1, the demos in section 6), compressed as
# man reads them, and bash completion.
set(mode13_man_pages)
foreach(page mode13.1 ringdemo.6 seascape.6 rastertour.6)
  string(REGEX REPLACE ".*\\." "" section ${page})
  configure_file(docs/man/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page} @ONLY)
  mode13_gzip(${CMAKE_CURRENT_BINARY_DIR}/man/${page} man_page)
  list(APPEND mode13_man_pages ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
# bash-completion loads a command's completion from the file of its name:
# one script for all four.
foreach(binary mode13 ringdemo seascape rastertour)
  install(FILES tools/completion/mode13.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${binary})
endforeach()

# The screensaver daemon's entries for its hacks: it reads them from
# /usr/share/xscreensaver/config, which this is under the prefix /usr (as
# the Debian package has it).
if(MODE13_SCREENSAVER)
  set(MODE13_SCREENSAVER_CONFIG_DIR ${CMAKE_INSTALL_DATADIR}/xscreensaver/config
      CACHE PATH "Where the screensaver daemon's hack entries are installed")
  install(FILES hosts/screensaver/config/seascape.xml hosts/screensaver/config/ringdemo.xml
          DESTINATION ${MODE13_SCREENSAVER_CONFIG_DIR} COMPONENT programs)
endif()

# The programs in the desktop's menu of applications, each with its own
# picture after its first second as the icon, as its window shows it.
set(mode13_icons)
foreach(program ringdemo seascape rastertour)
  set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/${program}.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
                     COMMAND $<TARGET_FILE:${program}> shot --frames 70
                             --clock 2024-12-25T13:45:00 --out ${icon}
                     DEPENDS ${program} VERBATIM)
  list(APPEND mode13_icons ${icon})
endforeach()
# The same picture, square, at each size the desktop's icon themes take.
set(theme_icons ${CMAKE_CURRENT_BINARY_DIR}/hicolor)
add_custom_command(OUTPUT ${theme_icons}/256x256/apps/rastertour.png
                   COMMAND theme_icons ${theme_icons} ringdemo seascape rastertour
                   DEPENDS theme_icons VERBATIM)
add_custom_target(mode13_icons ALL DEPENDS ${mode13_icons} ${theme_icons}/256x256/apps/rastertour.png)
install(FILES ${mode13_icons} DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps COMPONENT programs)
install(DIRECTORY ${theme_icons}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        COMPONENT programs)
# Their desktop entries, and AppStream's descriptions for software centres.
set(MODE13_APP_ID_PREFIX "example.c_seed_6e7a4794.mode13"
    CACHE STRING "The reverse-domain prefix of the programs' AppStream ids")
if(MODE13_WINDOW)
  foreach(program ringdemo seascape rastertour)
    install(FILES ${program}/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
            COMPONENT programs)
    set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/metainfo/${MODE13_APP_ID_PREFIX}.${program}.metainfo.xml)
    configure_file(${program}/${program}.metainfo.xml.in ${metainfo} @ONLY)
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT programs)
  endforeach()
endif()

# The headers a program or a host includes; the machine's own state, the
# library's internals and the hosts this build lacks stay out.
set(header_exclusions PATTERN "machine_state.hpp" EXCLUDE PATTERN "mouse_state.hpp" EXCLUDE
    PATTERN "internal.hpp" EXCLUDE PATTERN "mouse_detail.hpp" EXCLUDE PATTERN "web" EXCLUDE)
foreach(host window terminal screensaver)
  string(TOUPPER ${host} option)
  if(NOT MODE13_${option})
    list(APPEND header_exclusions PATTERN ${host} EXCLUDE)
  endif()
endforeach()
install(DIRECTORY pc images raster hosts
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mode13 COMPONENT development
        FILES_MATCHING PATTERN "*.hpp" ${header_exclusions})
install(FILES tools/cli.hpp tools/entry.hpp tools/builtin_programs.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mode13/tools COMPONENT development)

configure_package_config_file(cmake/mode13Config.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/mode13Config.cmake
                              INSTALL_DESTINATION ${mode13_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/mode13ConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/mode13Config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/mode13ConfigVersion.cmake
        DESTINATION ${mode13_cmake_dir} COMPONENT development)

# What mode13_add_page builds a program's page from: the page's project and
# the sources of the library and the web host, compiled for WebAssembly in
# the user's build (no WebAssembly library can be installed for every
# emscripten there is).
set(mode13_source_dir ${CMAKE_INSTALL_DATADIR}/mode13/source)
file(RELATIVE_PATH mode13_source_from_cmake_dir /${mode13_cmake_dir} /${mode13_source_dir})
configure_file(cmake/mode13Page.cmake ${CMAKE_CURRENT_BINARY_DIR}/mode13Page.cmake @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/mode13Page.cmake DESTINATION ${mode13_cmake_dir}
        COMPONENT development)
install(FILES cmake/page/CMakeLists.txt DESTINATION ${mode13_cmake_dir}/page
        COMPONENT development)
install(FILES CMakeLists.txt DESTINATION ${mode13_source_dir} COMPONENT development)
install(FILES cmake/dependencies.cmake DESTINATION ${mode13_source_dir}/cmake
        COMPONENT development)
install(DIRECTORY pc raster hosts ringdemo seascape rastertour DESTINATION ${mode13_source_dir}
        COMPONENT development PATTERN "*.md" EXCLUDE)
install(FILES tools/builtin_programs.hpp tools/builtin_programs.cpp tools/entry.hpp
        DESTINATION ${mode13_source_dir}/tools COMPONENT development)
install(DIRECTORY images DESTINATION ${mode13_source_dir} COMPONENT development
        FILES_MATCHING PATTERN "*.hpp")

# mode13.pc: the tool with the raster library, everything a program of one's own uses.
configure_file(cmake/mode13.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/mode13.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/mode13.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# Each package's documentation folder: the licence, the changelog and, with
# the development package, the guides and the example program.
set(MODE13_MAINTAINER "mode13 developers <maintainers@users.noreply.c-seed-6e7a4794.example>"
    CACHE STRING "The maintainer the packages and their changelog name")
configure_file(cmake/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog @ONLY)
mode13_gzip(${CMAKE_CURRENT_BINARY_DIR}/debian/changelog changelog)
add_custom_target(mode13_compressed ALL DEPENDS ${mode13_man_pages} ${changelog})
set(mode13_package_of_programs mode13)
set(mode13_package_of_libraries libmode13-${PROJECT_VERSION_MAJOR})
set(mode13_package_of_development libmode13-dev)
foreach(component programs libraries development)
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${mode13_package_of_${component}})
  install(FILES cmake/debian/copyright ${changelog} DESTINATION ${doc} COMPONENT ${component})
endforeach()
set(dev_doc ${CMAKE_INSTALL_DATADIR}/doc/${mode13_package_of_development})
install(FILES README.md docs/programming.md DESTINATION ${dev_doc} COMPONENT development)
install(DIRECTORY docs/programming DESTINATION ${dev_doc} COMPONENT development)
install(DIRECTORY examples/hello examples/gallery DESTINATION ${dev_doc}/examples
        COMPONENT development)

# An API reference made from the headers with Doxygen, where it is found:
# the headers' own comments, every line comment before a declaration read as
# its documentation.
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  set(DOXYGEN_PROJECT_NAME mode13)
  set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
  set(DOXYGEN_PROJECT_BRIEF "${PROJECT_DESCRIPTION}")
  set(DOXYGEN_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/api)
  set(DOXYGEN_HTML_OUTPUT html)
  set(DOXYGEN_FILE_PATTERNS *.hpp)
  set(DOXYGEN_RECURSIVE YES)
  set(DOXYGEN_EXCLUDE_PATTERNS */web/* */internal.hpp */machine_state.hpp */mouse_state.hpp
                               */mouse_detail.hpp)
  set(DOXYGEN_INPUT_FILTER "sed -f ${PROJECT_SOURCE_DIR}/cmake/doxygen_filter.sed")
  set(DOXYGEN_EXTRACT_ALL YES)
  set(DOXYGEN_FULL_PATH_NAMES YES)
  set(DOXYGEN_STRIP_FROM_PATH ${PROJECT_SOURCE_DIR})
  set(DOXYGEN_STRIP_FROM_INC_PATH ${PROJECT_SOURCE_DIR})
  set(DOXYGEN_GENERATE_TREEVIEW NO)
  set(DOXYGEN_SEARCHENGINE NO)
  set(DOXYGEN_VERBATIM_HEADERS NO)
  set(DOXYGEN_HTML_TIMESTAMP NO)
  set(DOXYGEN_WARN_IF_UNDOCUMENTED NO)
  # The comments are written for people reading the headers, not as Doxygen markup.
  set(DOXYGEN_WARNINGS NO)
  set(DOXYGEN_WARN_IF_DOC_ERROR NO)
  set(DOXYGEN_QUIET YES)
  doxygen_add_docs(mode13_api_reference pc raster images hosts tools/cli.hpp tools/entry.hpp
                   tools/builtin_programs.hpp ALL WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                   COMMENT "The API reference, with Doxygen")
  install(DIRECTORY ${DOXYGEN_OUTPUT_DIRECTORY}/html/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${mode13_package_of_development}/api
          COMPONENT development)
else()
  message(STATUS "No Doxygen: the API reference is not made")
endif()

include(cmake/packages.cmake)
