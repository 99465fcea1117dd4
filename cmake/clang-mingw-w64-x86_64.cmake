# The same 64-bit Windows cross build as mingw-w64-x86_64.cmake, compiled by Debian's clang and
# linked by lld: a second front end over the same headers, libraries and static links.
#
#   cmake --preset clang          (CMakePresets.json names this file)
#
# clang's MinGW driver finds mingw-w64's C headers and import libraries by itself, but not
# Debian's GCC folder, /usr/lib/gcc/x86_64-w64-mingw32/12-posix: a version with a suffix is no
# version to it. Without help it compiles against the build machine's own libstdc++
# (/usr/include/c++) and finds neither libstdc++.a, libgcc nor crtbegin.o to link. So this
# file names that folder: libstdc++'s headers and the GCC runtime come from there.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

# C for GoogleTest's project() only.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${QUORVEL_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${QUORVEL_MINGW_TRIPLE})

# The posix-thread GCC, the one the gcc build uses; the newest when there are several.
file(GLOB quorvel_gcc_dirs /usr/lib/gcc/${QUORVEL_MINGW_TRIPLE}/*-posix)
list(SORT quorvel_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
set(quorvel_gcc_dir "")
if(quorvel_gcc_dirs)
  list(GET quorvel_gcc_dirs 0 quorvel_gcc_dir)
endif()
set(QUORVEL_MINGW_GCC_DIR "${quorvel_gcc_dir}" CACHE PATH "mingw-w64's posix-thread GCC folder: libstdc++ and the GCC runtime")
if(NOT EXISTS ${QUORVEL_MINGW_GCC_DIR}/include/c++/${QUORVEL_MINGW_TRIPLE}/bits/c++config.h)
  message(FATAL_ERROR "No mingw-w64 libstdc++ in '${QUORVEL_MINGW_GCC_DIR}': install g++-mingw-w64-x86-64-posix or set QUORVEL_MINGW_GCC_DIR")
endif()

# The sysroot keeps the build machine's /usr/include, and its libstdc++, off the search path;
# the mingw-w64 libstdc++ takes their place, ahead of the C headers as its #include_next needs.
set(CMAKE_C_FLAGS_INIT --sysroot=/usr/${QUORVEL_MINGW_TRIPLE})
set(CMAKE_CXX_FLAGS_INIT ${CMAKE_C_FLAGS_INIT})
set(quorvel_stdcxx ${QUORVEL_MINGW_GCC_DIR}/include/c++)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
  ${quorvel_stdcxx} ${quorvel_stdcxx}/${QUORVEL_MINGW_TRIPLE} ${quorvel_stdcxx}/backward)
# -B finds crtbegin.o and crtend.o, -L the libraries; -pthread links winpthreads, which the
# posix libstdc++ needs and which gcc's posix driver adds by itself.
string(JOIN " " CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld -pthread
  -B${QUORVEL_MINGW_GCC_DIR} -L${QUORVEL_MINGW_GCC_DIR})
# The same for a DLL (the planted-DLL test builds one).
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${CMAKE_EXE_LINKER_FLAGS_INIT})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${CMAKE_EXE_LINKER_FLAGS_INIT})
