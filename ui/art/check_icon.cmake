# Runs the icon generator and compares what it writes with the icon kept in the repository.
#   cmake -DGENERATOR=<quorvel_make_icon> -DICON=<ui/art/quorvel.ico> -DOUTPUT=<scratch.ico> -P check_icon.cmake
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${ICON} RESULT_VARIABLE different)
if(different)
  file(SIZE ${OUTPUT} made)
  file(SIZE ${ICON} kept)
  message(FATAL_ERROR "${ICON} (${kept} bytes) is not what the generator draws (${OUTPUT}, ${made} bytes). "
    "If the picture changed on purpose: ${GENERATOR} ${ICON}, look at it, and commit it.")
endif()
message(STATUS "${ICON} is what the generator draws")
