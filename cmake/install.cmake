# What `cmake --install` puts in place, and the package other projects find
# with find_package(mode13 CONFIG REQUIRED): the programs, the tool, the
# libraries as mode13::pc, mode13::images, mode13::hosts, mode13::window,
# mode13::terminal, mode13::screensaver, mode13::raster and mode13::tool, their
# headers, a pkg-config file and a Debian package.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(mode13_libraries pc images hosts window terminal screensaver raster cli)
foreach(name ${mode13_libraries})
  set(export_name ${name})
  if(name STREQUAL "cli")
    set(export_name tool)
  endif()
  set_target_properties(mode13_${name} PROPERTIES EXPORT_NAME ${export_name})
  add_library(mode13::${export_name} ALIAS mode13_${name})
endforeach()

install(TARGETS ringdemo seascape rastertour mode13 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT programs)
# Man pages (the tool in section 1, the demos in section 6) and bash completion.
foreach(page mode13.1 ringdemo.6 seascape.6 rastertour.6)
  string(REGEX REPLACE ".*\\." "" section ${page})
  configure_file(docs/man/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page} @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES tools/completion/mode13.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME mode13)

# The screensaver daemon's entries for its hacks: it reads them from
# /usr/share/xscreensaver/config, which this is under the prefix /usr (as
# the Debian package has it).
set(MODE13_SCREENSAVER_CONFIG_DIR ${CMAKE_INSTALL_DATADIR}/xscreensaver/config
    CACHE PATH "Where the screensaver daemon's hack entries are installed")
install(FILES hosts/screensaver/config/seascape.xml hosts/screensaver/config/ringdemo.xml
        DESTINATION ${MODE13_SCREENSAVER_CONFIG_DIR} COMPONENT programs)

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
add_custom_target(mode13_icons ALL DEPENDS ${mode13_icons})
install(FILES ${mode13_icons} DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps COMPONENT programs)
install(FILES ringdemo/ringdemo.desktop seascape/seascape.desktop rastertour/rastertour.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT programs)

install(TARGETS mode13_pc mode13_images mode13_hosts mode13_window mode13_terminal mode13_screensaver mode13_raster mode13_cli
        EXPORT mode13Targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)

# The headers a program or a host includes; the machine's own state and the
# library's internals stay out.
install(DIRECTORY pc images raster hosts
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mode13 COMPONENT development
        FILES_MATCHING PATTERN "*.hpp"
        PATTERN "machine_state.hpp" EXCLUDE
        PATTERN "mouse_state.hpp" EXCLUDE
        PATTERN "internal.hpp" EXCLUDE
        PATTERN "mouse_detail.hpp" EXCLUDE
        PATTERN "web" EXCLUDE)
install(FILES tools/cli.hpp tools/programs.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mode13/tools COMPONENT development)

set(mode13_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/mode13)
install(EXPORT mode13Targets NAMESPACE mode13:: DESTINATION ${mode13_cmake_dir}
        COMPONENT development)
configure_package_config_file(cmake/mode13Config.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/mode13Config.cmake
                              INSTALL_DESTINATION ${mode13_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/mode13ConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/mode13Config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/mode13ConfigVersion.cmake
        DESTINATION ${mode13_cmake_dir} COMPONENT development)

string(REGEX REPLACE "[^/]+" ".." mode13_pc_up "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
configure_file(cmake/mode13.pc.in ${CMAKE_CURRENT_BINARY_DIR}/mode13.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/mode13.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# cpack -G DEB: mode13 (the programs and the tool) and libmode13-dev (the
# libraries, headers and CMake package), with their Debian dependencies.
set(CPACK_PACKAGE_NAME mode13)
set(CPACK_PACKAGE_VENDOR "the mode13 developers")
set(CPACK_PACKAGE_CONTACT "mode13 developers <mode13@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME mode13)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libmode13-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libsdl2-dev, libpng-dev, libgif-dev, libx11-dev, libxext-dev, libavformat-dev, libavcodec-dev, libswscale-dev, libavutil-dev, libchafa-dev, pkg-config, g++, cmake")
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "ringdemo, seascape, rastertour and the mode13 tool")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "the raster library and the hosts, to build programs of your own")
include(CPack)
