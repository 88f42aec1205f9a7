# cmake -DMODE=package|write-page|check-page -DLIST=package_files.txt -DPAGE=docs/install.md
#       [-DDIST=dist] -P dist.cmake
#
# LIST has one row per file of the release package: "what the build made|where
# it goes below the simulator's folder|what it is". The package is laid out as
# the simulator's folder, and its install page (PAGE, shipped as install.md)
# carries a table of the same rows between two marker lines, so following the
# page installs exactly what was packed.
#   package     lays out DIST from LIST and writes DIST/install.md
#   write-page  writes the table into PAGE in the sources
#   check-page  fails when PAGE's table is not the one LIST gives

set(begin_marker "<!-- package files: written from the package list by the build -->")
set(end_marker "<!-- end of package files -->")

file(STRINGS ${LIST} rows)
set(table "| file in the package | copy it to, below the simulator's folder | what it is |\n")
string(APPEND table "|---|---|---|\n")
string(APPEND table "| `install.md` | (nothing to copy) | this page |\n")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 1 dest)
  list(GET parts 2 what)
  string(REPLACE "/" "\\" windows_dest "${dest}")
  string(APPEND table "| `${dest}` | `${windows_dest}` | ${what} |\n")
endforeach()

file(READ ${PAGE} page)
string(FIND "${page}" "${begin_marker}" begin)
string(FIND "${page}" "${end_marker}" end)
if(begin LESS 0 OR end LESS begin)
  message(FATAL_ERROR "${PAGE}: no \"${begin_marker}\" ... \"${end_marker}\" lines for the package table")
endif()
string(LENGTH "${begin_marker}" begin_length)
math(EXPR table_start "${begin} + ${begin_length} + 1")
math(EXPR old_length "${end} - ${table_start}")
string(SUBSTRING "${page}" ${table_start} ${old_length} old_table)
string(SUBSTRING "${page}" 0 ${table_start} head)
string(SUBSTRING "${page}" ${end} -1 tail)
set(new_page "${head}${table}${tail}")

if(MODE STREQUAL "check-page")
  if(NOT old_table STREQUAL table)
    message(FATAL_ERROR "${PAGE} does not list the package's files as the package list has them; "
                        "run `cmake --build --preset windows --target install_page`. The table "
                        "should read:\n${table}")
  endif()
  list(LENGTH rows count)
  message(STATUS "${PAGE} lists the ${count} files of the package")
elseif(MODE STREQUAL "write-page")
  if(NOT new_page STREQUAL page)
    file(WRITE ${PAGE} "${new_page}")
  endif()
elseif(MODE STREQUAL "package")
  file(REMOVE_RECURSE ${DIST})
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" parts "${row}")
    list(GET parts 0 source)
    list(GET parts 1 dest)
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "release package: ${source} (for ${dest}) was not built")
    endif()
    get_filename_component(dest_dir "${DIST}/${dest}" DIRECTORY)
    file(MAKE_DIRECTORY "${dest_dir}")
    file(COPY_FILE "${source}" "${DIST}/${dest}")
  endforeach()
  # The package's page has the table of this package, whatever the sources'
  # copy says.
  file(WRITE ${DIST}/install.md "${new_page}")
else()
  message(FATAL_ERROR "dist.cmake: MODE is package, write-page or check-page, not '${MODE}'")
endif()
