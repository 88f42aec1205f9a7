# cmake [-DEMULATOR=wine] -DBENCH=... -DMODULES=... -DSCRIPT=... -DWORK=... -P run_scenario.cmake
# Runs one scenario in a fresh working folder of its own: the navigator keeps
# its configuration file (gps880.cfg) in the process's current folder, so a
# folder shared between runs would carry one run's settings into the next,
# and parallel runs would share it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EMULATOR} ${BENCH} run ${SCRIPT} --modules ${MODULES}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SCRIPT}: gauge-bench exited with ${rc}")
endif()
