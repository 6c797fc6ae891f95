# Cross build of the 32-bit Windows plug-in with mingw-w64 (Debian package
# g++-mingw-w64-i686-posix: the POSIX thread model, which std::mutex needs).
# The test programs run under Wine, so ctest works on the build folder as on
# a native one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VK_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VK_MINGW_PREFIX}-windres)
set(CMAKE_AR ${VK_MINGW_PREFIX}-ar CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${VK_MINGW_PREFIX}-ranlib CACHE FILEPATH "archive indexer")

set(CMAKE_FIND_ROOT_PATH /usr/${VK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs (and the generators that run at build time, if any) run
# under Wine; the wrapper keeps Wine's own output away from the test's.
find_program(VK_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VK_WINE}")
