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
  # A module sees its own folder (the top one: gps for gps/module), the
  # frame and the platform's interface, and what its LIBS give it.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${folder}")
  gauge_include_folders(${NAME} PRIVATE ${folder})
  if(GAUGES_WINDOWS)
    target_link_options(${NAME} PRIVATE -static -static-libgcc -static-libstdc++)
  else()
    target_link_options(${NAME} PRIVATE -Wl,--no-undefined)
  endif()
  if(ARG_RESOURCES)
    gauge_module_resources(${NAME} ${ARG_RESOURCES})
  endif()
endfunction()

# gauge_include_folders(TARGET PUBLIC|PRIVATE|INTERFACE FOLDER...)
#
# Includes are spelled from the source root ("gauge_frame/abi.h",
# "platform/platform.h"), but a target must not see the whole root, or a
# module could include the bench's code without anyone noticing. So each
# FOLDER gets an include root of its own in the build tree that holds only
# that folder (a link to it), and a target names the folders it may include
# (docs/architecture.md, "Which folder may include which"). "FOLDER/*.h" gives
# only the headers directly in FOLDER, not its sub-folders (platform's
# interface without its two backends).
function(gauge_include_folders target scope)
  foreach(folder ${ARGN})
    string(REGEX REPLACE "/\\*\\.h$" "" dir "${folder}")
    string(REPLACE "/" "_" root_name "${folder}")
    string(REPLACE "*.h" "headers" root_name "${root_name}")
    set(root ${CMAKE_BINARY_DIR}/include/${root_name})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir})
      message(FATAL_ERROR "${target}: include folder ${dir} does not exist")
    endif()
    if(folder MATCHES "/\\*\\.h$")
      file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h)
      file(MAKE_DIRECTORY ${root}/${dir})
      foreach(header ${headers})
        get_filename_component(name ${header} NAME)
        if(NOT EXISTS ${root}/${dir}/${name})
          file(CREATE_LINK ${header} ${root}/${dir}/${name} SYMBOLIC)
        endif()
      endforeach()
    elseif(NOT EXISTS ${root}/${dir})
      get_filename_component(parent ${root}/${dir} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
  endforeach()
endfunction()
