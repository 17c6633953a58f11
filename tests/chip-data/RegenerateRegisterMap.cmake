# Runs the register map generator and fails when its output differs from the committed text.
execute_process(COMMAND ${GENERATOR} ${DESCRIPTION} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "register-map failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${EXPECTED} is not the generator's output; regenerate it from ${DESCRIPTION}")
endif()
