# quorvel_add_load_config(<exe target>): the exe gets the load configuration of
# win32/load_config.cpp, which has Windows resolve its imports from the system folder only.
# With GNU ld a step after linking (pe_load_config.py) points the exe's load configuration
# directory at it; lld does that itself, and the step then finds nothing to do.
include_guard(GLOBAL)

find_program(QUORVEL_PYTHON python3 REQUIRED)

function(quorvel_add_load_config target)
  target_link_libraries(${target} PRIVATE quorvel_load_config)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${QUORVEL_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/pe_load_config.py $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
