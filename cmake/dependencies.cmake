# What the build and its tests need from the machine, looked for once, before
# any folder is added. A missing piece stops the configure with the Debian
# package that brings it (scripts/setup.sh installs them all), rather than
# letting a part of the build or its tests drop out quietly.

# gauges_missing(WHAT PACKAGE)
function(gauges_missing what package)
  message(FATAL_ERROR "${what} not found: install the Debian package ${package} "
                      "(scripts/setup.sh installs everything the build needs)")
endfunction()

# gauges_require_program(VAR PACKAGE NAME... [PATHS dir...])
function(gauges_require_program var package)
  cmake_parse_arguments(ARG "" "" "PATHS" ${ARGN})
  if(ARG_PATHS)
    find_program(${var} NAMES ${ARG_UNPARSED_ARGUMENTS} PATHS ${ARG_PATHS} NO_DEFAULT_PATH)
  endif()
  find_program(${var} NAMES ${ARG_UNPARSED_ARGUMENTS})
  if(NOT ${var})
    list(GET ARG_UNPARSED_ARGUMENTS 0 name)
    gauges_missing("the program ${name}" ${package})
  endif()
endfunction()

# Build-machine tools, for both targets: the recipes that make every sound
# and picture, and the database builder.
gauges_require_program(GAUGES_SOX sox sox)
gauges_require_program(GAUGES_ESPEAK espeak-ng espeak-ng)
# pyenv or a virtualenv may come first on PATH without the imaging library.
gauges_require_program(GAUGES_PYTHON3 python3 python3 PATHS /usr/bin)
execute_process(COMMAND ${GAUGES_PYTHON3} -c "import PIL.ImageFont; PIL.ImageFont.core.freetype2_version"
                RESULT_VARIABLE pil_missing OUTPUT_QUIET ERROR_QUIET)
if(pil_missing)
  gauges_missing("the imaging library with FreeType for ${GAUGES_PYTHON3}" python3-pil)
endif()
find_package(nlohmann_json 3 QUIET)
if(NOT nlohmann_json_FOUND)
  gauges_missing("nlohmann_json (the GPS database builder reads JSON)" nlohmann-json3-dev)
endif()
if(NOT EXISTS /usr/src/googletest/googletest/CMakeLists.txt)
  gauges_missing("the GoogleTest sources in /usr/src/googletest" googletest)
endif()
# Reference distances of the navigator's suite.
gauges_require_program(GEODSOLVE geographiclib-tools GeodSolve)
# The Windows build's tests, and the Linux tree's comparison runs, under Wine.
gauges_require_program(GAUGES_WINE "wine and wine32" wine)

if(NOT GAUGES_WINDOWS)
  # The -m32 libraries: their i386 pkg-config files only, so an installed
  # amd64 library cannot pass for the one the 32-bit link needs.
  find_package(PkgConfig QUIET)
  if(NOT PKG_CONFIG_FOUND)
    gauges_missing("pkg-config" pkg-config)
  endif()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
  # name | pkg-config module | Debian package
  set(gauges_libraries
      "FREETYPE|freetype2|libfreetype-dev:i386"
      "PNG|libpng16|libpng-dev:i386"
      "SNDFILE|sndfile|libsndfile1-dev:i386"
      "BENCHMARK|benchmark|libbenchmark-dev:i386")
  foreach(entry IN LISTS gauges_libraries)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 module)
    list(GET parts 2 package)
    pkg_check_modules(GAUGES_${name} QUIET IMPORTED_TARGET GLOBAL ${module})
    if(NOT GAUGES_${name}_FOUND)
      gauges_missing("the 32-bit library ${module}" ${package})
    endif()
  endforeach()
  # The live panel's HTTP server (gauge-bench serve), the 32-bit build only.
  find_path(GAUGES_CIVETWEB_INCLUDE civetweb.h)
  find_library(GAUGES_CIVETWEB_LIBRARY civetweb PATHS /usr/lib/i386-linux-gnu NO_DEFAULT_PATH)
  if(NOT GAUGES_CIVETWEB_INCLUDE OR NOT GAUGES_CIVETWEB_LIBRARY)
    gauges_missing("the 32-bit HTTP server library civetweb" libcivetweb-dev:i386)
  endif()
  # The live panel's browser test: headless Chromium over its DevTools protocol.
  gauges_require_program(GAUGES_CHROMIUM chromium chromium)
  execute_process(COMMAND ${GAUGES_PYTHON3} -c "import websocket" RESULT_VARIABLE ws_missing
                  OUTPUT_QUIET ERROR_QUIET)
  if(ws_missing)
    gauges_missing("the WebSocket client for ${GAUGES_PYTHON3}" python3-websocket)
  endif()
  # The record commands write their videos through it.
  gauges_require_program(GAUGES_FFMPEG ffmpeg ffmpeg)
  add_library(gauges_civetweb UNKNOWN IMPORTED GLOBAL)
  set_target_properties(gauges_civetweb PROPERTIES IMPORTED_LOCATION ${GAUGES_CIVETWEB_LIBRARY}
                                                   INTERFACE_INCLUDE_DIRECTORIES ${GAUGES_CIVETWEB_INCLUDE})
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -m32)
  set(CMAKE_REQUIRED_LINK_OPTIONS -m32)
  check_cxx_source_compiles("#include <string>\nint main() { return std::string(\"x\").size() == 1 ? 0 : 1; }"
                            GAUGES_M32_CXX)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT GAUGES_M32_CXX)
    gauges_missing("a C++ compiler and library for -m32" "g++-multilib")
  endif()
  # The fonts the Linux drawing backend and the bench's renderer draw with.
  # font file | Debian package
  foreach(entry "dejavu/DejaVuSans.ttf|fonts-dejavu-core" "dseg/DSEG7Classic-Regular.ttf|fonts-dseg")
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 font)
    list(GET parts 1 package)
    if(NOT EXISTS /usr/share/fonts/truetype/${font} AND NOT EXISTS /usr/local/share/fonts/${font})
      gauges_missing("the font ${font}" ${package})
    endif()
  endforeach()
endif()
