# Solves every inverse case ("azi1 azi2 s12" per line) and every direct case
# ("lat2 lon2 azi2" per line) on a sphere; the inverse answers come first.
if(NOT GEODSOLVE)
  message(FATAL_ERROR "GeodSolve is missing (Debian package geographiclib-tools)")
endif()
execute_process(COMMAND ${GEODSOLVE} -i -e ${RADIUS} 0 -p 9
                INPUT_FILE ${INVERSE} OUTPUT_VARIABLE inverse RESULT_VARIABLE rc1)
execute_process(COMMAND ${GEODSOLVE} -e ${RADIUS} 0 -p 9
                INPUT_FILE ${DIRECT} OUTPUT_VARIABLE direct RESULT_VARIABLE rc2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "GeodSolve failed: ${rc1} ${rc2}")
endif()
file(WRITE ${REFS} "${inverse}${direct}")
