# add_gauge_module(NAME SOURCES src... [RESOURCES manifest] [LIBS lib...])
#
# A panel gauge module: NAME.dll on i686 Windows (static runtime, so it imports
# only the system's own DLLs), NAME.so on Linux for the bench. Both link the
# gauge framework and the platform backend of their target. RESOURCES names a
# resource manifest (see docs/resources.md) that becomes an .rc file on Windows
# and an embedded resource table on Linux.
function(add_gauge_module NAME)
  cmake_parse_arguments(ARG "" "RESOURCES" "SOURCES;LIBS" ${ARGN})
  add_library(${NAME} SHARED ${ARG_SOURCES})
  set_target_properties(${NAME} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${NAME} PRIVATE gauge_frame platform ${ARG_LIBS})
  if(GAUGES_WINDOWS)
    target_link_options(${NAME} PRIVATE -static -static-libgcc -static-libstdc++)
  else()
    target_link_options(${NAME} PRIVATE -Wl,--no-undefined)
  endif()
  if(ARG_RESOURCES)
    if(COMMAND gauge_module_resources)
      gauge_module_resources(${NAME} ${ARG_RESOURCES})
    else()
      message(FATAL_ERROR "${NAME}: resources need assets/CMakeLists.txt")
    endif()
  endif()
endfunction()
