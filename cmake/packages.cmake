# cpack -G DEB: mode13 (the programs and the tool), libmode13-0 (the shared
# libraries they and a user's programs run with) and libmode13-dev (the
# headers, the CMake package, the pkg-config files, the guides and the
# examples), each stripped, their debugging information in -dbgsym packages
# of their own.
#
# lintian's warnings that stay, and why:
# - package-name-doesnt-match-sonames (libmode13-0): the libraries are the
#   parts of one library, released together with one version, so they come
#   in one package rather than ten.
# - package-section-games-but-has-usr-bin (mode13): the games are in
#   /usr/games; /usr/bin has the mode13 tool, which is not a game.
# - maintainer-script-empty (libmode13-0, postinst and postrm): cpack writes
#   scripts that call ldconfig for every package with shared libraries unless
#   it brings its own; the ldconfig trigger does that work.
set(CPACK_PACKAGE_NAME mode13)
set(CPACK_PACKAGE_VENDOR "the mode13 developers")
set(CPACK_PACKAGE_CONTACT "${MODE13_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs libraries development)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/games_layout.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/pc ${CMAKE_BINARY_DIR}/raster ${CMAKE_BINARY_DIR}/images
    ${CMAKE_BINARY_DIR}/hosts ${CMAKE_BINARY_DIR}/tools)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${mode13_package_of_programs})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION games)
set(CPACK_COMPONENT_PROGRAMS_DEPENDS libraries)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "ringdemo, seascape, rastertour and the mode13 tool
 Classic full-screen animations of the VGA 320 x 200, 256-colour mode: sixteen
 growing rings, an underwater scene and a tour of the raster library, in a
 window, a terminal or as screensavers; the mode13 tool takes screenshots and
 records GIF and video files of them.")

set(CPACK_DEBIAN_LIBRARIES_PACKAGE_NAME ${mode13_package_of_libraries})
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_SECTION libs)
# The dynamic linker's cache is made anew by a trigger: scripts of our own
# that do nothing keep cpack from writing ones that call ldconfig.
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers
    ${PROJECT_SOURCE_DIR}/cmake/debian/postinst ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_COMPONENT_LIBRARIES_DESCRIPTION "the emulated 320 x 200 PC, its raster library and hosts
 The shared libraries that mode13's programs, and programs of one's own, run
 with: the emulated PC, the raster graphics library, PNG, GIF and video files
 of the screen, and the window, terminal and screensaver hosts.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${mode13_package_of_development})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libgif-dev, pkg-config, g++, cmake")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS libraries)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "programs of one's own on the emulated 320 x 200 PC
 The headers, the CMake package (find_package(mode13 COMPONENTS ...)), a
 pkg-config file for each component, the programming guide and the example
 programs, for writing 320 x 200 programs that run in every host.")
include(CPack)
