# Solves the inverse problem for every case: "azi1 azi2 s12" per line.
if(NOT GEODSOLVE)
  message(FATAL_ERROR "GeodSolve is missing (Debian package geographiclib-tools)")
endif()
execute_process(COMMAND ${GEODSOLVE} -i -e ${RADIUS} 0 -p 9
                INPUT_FILE ${CASES} OUTPUT_FILE ${REFS} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "GeodSolve failed: ${rc}")
endif()
