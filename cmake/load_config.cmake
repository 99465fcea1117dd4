# quorvel_add_load_config(<exe target>): the exe's load configuration asks Windows to resolve
# its imports from the system folder only (DependentLoadFlags = LOAD_LIBRARY_SEARCH_SYSTEM32).
# - MSVC: its CRT carries the load configuration, and the linker sets the flag itself.
# - lld: fills in the load configuration directory from win32/load_config.cpp's symbol.
# - GNU ld: leaves that directory empty; a step after linking (pe_load_config.py) points it at
#   the symbol, as Rufus does after linking. Without Python that step is left out, with one
#   line saying so: the exe still builds and runs, its imports searched as Windows' default.
include_guard(GLOBAL)

if(MSVC)
  function(quorvel_add_load_config target)
    target_link_options(${target} PRIVATE /DEPENDENTLOADFLAG:0x800)
  endfunction()
  return()
endif()

# find_package's results hold in the including folder only, and this file is read once: the
# interpreter is kept in the cache, where every folder that calls the function sees it.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(QUORVEL_LOAD_CONFIG_PYTHON "${Python3_EXECUTABLE}" CACHE INTERNAL "Runs cmake/pe_load_config.py")
else()
  set(QUORVEL_LOAD_CONFIG_PYTHON "" CACHE INTERNAL "Runs cmake/pe_load_config.py")
  message(STATUS "Load configuration: no Python 3, so an exe linked by GNU ld keeps an empty load "
                 "configuration directory and no DependentLoadFlags (lld fills it in itself)")
endif()

function(quorvel_add_load_config target)
  target_link_libraries(${target} PRIVATE quorvel_load_config)
  if(QUORVEL_LOAD_CONFIG_PYTHON)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${QUORVEL_LOAD_CONFIG_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/pe_load_config.py $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
