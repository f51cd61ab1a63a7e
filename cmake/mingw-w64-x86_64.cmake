# Cross-compiling for 64-bit Windows with MinGW-w64 (the Debian packages
# g++-mingw-w64-x86-64-posix and its binutils). The posix flavour has the
# C++ threads of the standard library.
#
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake -DORTELAN_WITH_UI=OFF
#
# Programs are linked statically, so they run without MinGW's libraries beside
# them (under Wine too). Libraries of our own for Windows (GoogleTest) are
# found through CMAKE_PREFIX_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORTELAN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORTELAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORTELAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORTELAN_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORTELAN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages also from CMAKE_PREFIX_PATH outside the MinGW root.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
