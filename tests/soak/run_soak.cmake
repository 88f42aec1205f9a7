# cmake -DBENCH=... -DMODULES=... -DFILE=... -DFRAMES=... -DSEED=... -DWORK=... -P run_soak.cmake
# Twice, each in a fresh working folder (the navigator keeps its configuration
# there): the soak must pass, and the same seed must give the same log.
file(REMOVE_RECURSE ${WORK})
foreach(run 1 2)
  file(MAKE_DIRECTORY ${WORK}/${run})
  execute_process(COMMAND ${BENCH} soak ${FILE} --frames ${FRAMES} --seed ${SEED} --modules ${MODULES}
                          --log ${WORK}/${run}/soak.log
                  WORKING_DIRECTORY ${WORK}/${run} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${FILE}: soak exited with ${rc}")
  endif()
endforeach()
file(READ ${WORK}/1/soak.log first)
file(READ ${WORK}/2/soak.log second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "${FILE}: two soaks with seed ${SEED} differ (${WORK}/1 and ${WORK}/2)")
endif()
