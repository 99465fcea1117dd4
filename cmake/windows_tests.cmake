# GoogleTest for the Windows test exes, included by each tests/windows folder that needs it
# (all of them are left out when QUORVEL_TESTS is off).
#
# Provides quorvel_windows_gtest: gtest and gmock plus a wmain that starts them, because
# the Windows build links every exe with -municode (wide entry points).
# Also provides quorvel_add_windows_tests(<target>), which registers the exe's tests
# with ctest one by one; under the cross build ctest runs them through Wine.
# Every folder that includes this needs its own: the discovery script's path is a
# variable of the including folder, so this stays above the guard.
include(GoogleTest)
include_guard(GLOBAL)

if(NOT TARGET GTest::gtest)
  # No package (cmake/googletest.cmake looked): its sources, built with our compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)  # MSVC: same runtime as our code
  add_subdirectory(${QUORVEL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # QUORVEL_WERROR and the stricter warnings are for our own code: a new compiler's warning in
  # GoogleTest must not stop us, and its headers count as the system's in our tests.
  foreach(gtest_target gtest gtest_main gmock gmock_main)
    get_target_property(gtest_options ${gtest_target} COMPILE_OPTIONS)
    if(gtest_options AND QUORVEL_STRICT_WARNINGS)
      list(REMOVE_ITEM gtest_options ${QUORVEL_STRICT_WARNINGS})
      set_target_properties(${gtest_target} PROPERTIES COMPILE_OPTIONS "${gtest_options}")
    endif()
    set_target_properties(${gtest_target} PROPERTIES COMPILE_WARNING_AS_ERROR OFF SYSTEM ON)
  endforeach()
endif()

add_library(quorvel_windows_gtest STATIC ${CMAKE_CURRENT_LIST_DIR}/windows_test_main.cpp)
target_link_libraries(quorvel_windows_gtest PUBLIC GTest::gtest GTest::gmock)

function(quorvel_add_windows_tests target)
  # Listed when ctest runs rather than after the build, so building needs no Wine.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${ARGN})
endfunction()
