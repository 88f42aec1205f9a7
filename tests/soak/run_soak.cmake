# cmake -DBENCH=... -DMODULES=... -DFILE=... -DFRAMES=... -DSEED=... -DWORK=... -P run_soak.cmake
# In a fresh working folder: the navigator keeps its configuration there.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${BENCH} soak ${FILE} --frames ${FRAMES} --seed ${SEED} --modules ${MODULES}
                        --log ${WORK}/soak.log
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FILE}: soak exited with ${rc}")
endif()
