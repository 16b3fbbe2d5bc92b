# The libraries of others that the build needs: only those of the hosts
# chosen. A missing one stops the configure with the option that does
# without it.

# Stops the configure when a host's library is missing.
function(mode13_missing option what package)
  message(FATAL_ERROR "${option} needs ${what} (Debian: ${package}); install it, or configure "
                      "with -D${option}=OFF to build without it")
endfunction()

# The headers are included as "mode13/raster/lines.hpp" in the tree as where
# they are installed: in the build tree, include/mode13/FOLDER links to each
# folder of the sources.
set(mode13_include_root ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${mode13_include_root}/mode13)
foreach(folder pc raster images hosts tools ringdemo seascape rastertour examples)
  if(NOT EXISTS ${mode13_include_root}/mode13/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${mode13_include_root}/mode13/${folder}
         SYMBOLIC)
  endif()
endforeach()

# One of the project's libraries, shared or static as BUILD_SHARED_LIBS says.
function(mode13_library name)
  add_library(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION}
                                           SOVERSION ${PROJECT_VERSION_MAJOR})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${mode13_include_root}>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # Its headers are C++20: a user's target gets the standard with them.
  target_compile_features(${name} PUBLIC cxx_std_20)
endfunction()

if(EMSCRIPTEN)
  # The C++ library of Debian's emscripten lacks std::bit_cast: every
  # source sees the stand-in first.
  add_compile_options(-include ${PROJECT_SOURCE_DIR}/hosts/web/toolchain_compat.hpp)
  return()
endif()

find_package(Threads REQUIRED)
find_package(PNG REQUIRED)
find_package(GIF REQUIRED)
find_package(CLI11 REQUIRED CONFIG)
find_package(PkgConfig QUIET)

if(MODE13_WINDOW)
  find_package(SDL2 CONFIG QUIET)
  if(NOT SDL2_FOUND)
    mode13_missing(MODE13_WINDOW "SDL2's development files" libsdl2-dev)
  endif()
endif()

if(MODE13_SCREENSAVER)
  find_package(X11 QUIET)
  if(NOT X11_FOUND OR NOT X11_Xext_FOUND)
    mode13_missing(MODE13_SCREENSAVER "Xlib's and libXext's development files"
                   "libx11-dev libxext-dev")
  endif()
endif()

if(MODE13_VIDEO)
  if(PkgConfig_FOUND)
    pkg_check_modules(FFMPEG QUIET IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
  endif()
  if(NOT FFMPEG_FOUND)
    mode13_missing(MODE13_VIDEO "pkg-config and FFmpeg's development files"
                   "pkg-config libavformat-dev libavcodec-dev libswscale-dev libavutil-dev")
  endif()
endif()

if(MODE13_TERMINAL)
  if(PkgConfig_FOUND)
    pkg_check_modules(CHAFA QUIET IMPORTED_TARGET chafa)
  endif()
  if(NOT CHAFA_FOUND)
    mode13_missing(MODE13_TERMINAL "pkg-config and libchafa's development files"
                   "pkg-config libchafa-dev")
  endif()
endif()
