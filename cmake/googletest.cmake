# Whether GoogleTest is here, for the QUORVEL_TESTS option's default. Sets QUORVEL_GTEST_FOUND
# and, when it is not, QUORVEL_GTEST_MISSING: why, in a few words.
#
# An installed CMake package first (vcpkg, Conan, a distribution's); failing that, and only for
# the Windows build, GoogleTest's sources (Debian's googletest package ships only those), which
# cmake/windows_tests.cmake builds with our compiler.
set(QUORVEL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built when no package is found")
set(QUORVEL_GTEST_FOUND FALSE)
if(CMAKE_DISABLE_FIND_PACKAGE_GTest)
  set(QUORVEL_GTEST_MISSING "CMAKE_DISABLE_FIND_PACKAGE_GTest is set")
else()
  if(WIN32)
    find_package(GTest CONFIG QUIET)
  else()
    find_package(GTest QUIET)
  endif()
  if(TARGET GTest::gtest)
    set(QUORVEL_GTEST_FOUND TRUE)
  elseif(WIN32 AND EXISTS ${QUORVEL_GTEST_SOURCE_DIR}/CMakeLists.txt)
    set(QUORVEL_GTEST_FOUND TRUE)
  elseif(WIN32)
    set(QUORVEL_GTEST_MISSING "no GoogleTest package, and no sources in QUORVEL_GTEST_SOURCE_DIR (${QUORVEL_GTEST_SOURCE_DIR})")
  else()
    set(QUORVEL_GTEST_MISSING "no GoogleTest package")
  endif()
  if(NOT QUORVEL_GTEST_FOUND)
    string(APPEND QUORVEL_GTEST_MISSING "; install GoogleTest, then configure with -DQUORVEL_TESTS=ON")
  endif()
endif()
