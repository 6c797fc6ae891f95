# Project-wide build settings, carried by the interface target vk_options that
# every target links, so that no directory-wide flags are needed.

option(VK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VK_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(VK_BENCH "Build the benchmarks" ON)

add_library(vk_options INTERFACE)
target_compile_features(vk_options INTERFACE cxx_std_20)
target_compile_options(vk_options INTERFACE -Wall -Wextra)
if(VK_SANITIZE)
  target_compile_options(vk_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(vk_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(VK_FUZZ)
  target_compile_options(vk_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(WIN32)
  # The Windows build (cmake/mingw-w64-i686.cmake): the W functions of the
  # API, Windows 7 as the oldest system, no min/max macros from windows.h.
  # Everything is linked statically, so that the plug-in and the test
  # programs need no DLL of the compiler (libstdc++, libgcc, winpthread).
  target_compile_definitions(vk_options INTERFACE
    UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
  target_link_options(vk_options INTERFACE -static -static-libgcc -static-libstdc++)

  # The libraries that Debian has no mingw-w64 build of are compiled from
  # Debian's source packages, unpacked here by scripts/build-windows
  # (apt-get source): <package>-<version>/ each.
  set(VK_WIN32_SOURCES_DIR "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Unpacked Debian source packages")
  # vk_source_package(VAR PACKAGE): the folder of PACKAGE's unpacked source.
  function(vk_source_package var package)
    file(GLOB found LIST_DIRECTORIES true "${VK_WIN32_SOURCES_DIR}/${package}-[0-9]*")
    list(FILTER found EXCLUDE REGEX "\\.(tar|dsc|gz|xz|bz2)")
    list(SORT found)
    list(LENGTH found count)
    if(count EQUAL 0)
      message(FATAL_ERROR "No source of ${package} in ${VK_WIN32_SOURCES_DIR}: run scripts/build-windows")
    endif()
    list(GET found -1 folder)
    set(${var} "${folder}" PARENT_SCOPE)
  endfunction()
  include("${CMAKE_CURRENT_LIST_DIR}/VkWindowsLibraries.cmake")
endif()

# The folder laid out like the one the host loads the plug-in from.
set(VK_PLUGIN_DIR "${CMAKE_BINARY_DIR}/plugin")
file(MAKE_DIRECTORY "${VK_PLUGIN_DIR}")

# vk_add_library(NAME SOURCES...): one static library per module folder, built
# position-independent (it ends up inside the plug-in) with hidden symbols.
function(vk_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC vk_options)
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Tests run with their own main (tests/support/TestMain.cpp), which gives every
# test process a fresh scratch home under this folder: no test ever sees the
# real home, temporary, data or settings folders.
set(VK_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")

if(WIN32)
  # Built from Debian's googletest source for the cross compiler.
  set(VK_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "googletest source (Debian package googletest)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${VK_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  foreach(gtest_target gtest gmock)
    target_link_options(${gtest_target} INTERFACE -static -static-libgcc -static-libstdc++)
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# vk_add_test(NAME SOURCES... [LIBS libs...] [WIN32_SKIP patterns...]): a
# GoogleTest program whose cases ctest runs one by one in the scratch
# environment. WIN32_SKIP names the cases (GoogleTest patterns, "Suite.*")
# that the Windows build leaves out, each because it checks what only the
# other systems have (ELF files, /proc, POSIX modes, dlopen); the Windows
# meaning of those services is tested in tests/win32.
function(vk_add_test name)
  cmake_parse_arguments(T "" "" "LIBS;WIN32_SKIP" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  if(WIN32)
    # The scratch home of the Windows tests; the POSIX calls the shared
    # test sources make come from a header included ahead of each file.
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/win32/TestMain_win32.cpp")
    target_compile_options(${name} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/win32/PosixShims.h")
    target_link_libraries(${name} PRIVATE advapi32)
  else()
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")
  endif()
  target_link_libraries(${name} PRIVATE vk_options GTest::gtest GTest::gmock ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    VK_TEST_HOME="${VK_TEST_HOME}" VK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VK_BINARY_DIR="${CMAKE_BINARY_DIR}" VK_PLUGIN_DIR="${VK_PLUGIN_DIR}")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
  set(filter "")
  if(WIN32 AND T_WIN32_SKIP)
    list(JOIN T_WIN32_SKIP ":" skipped)
    set(filter TEST_FILTER "-${skipped}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    ${filter}
    PROPERTIES TIMEOUT 300)
endfunction()

# vk_add_fuzzer(NAME SOURCES... [LIBS libs...]): the libFuzzer program
# fuzz_NAME, run by scripts/fuzz from the kept corpus in fuzz/NAME/corpus.
function(vk_add_fuzzer name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  add_executable(fuzz_${name} ${F_UNPARSED_ARGUMENTS})
  target_link_libraries(fuzz_${name} PRIVATE vk_options ${F_LIBS})
  target_include_directories(fuzz_${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# The suffix of the implementation files of the system being built for, and
# the one of the files that are left out: Foo_win32.cpp or Foo_posix.cpp.
if(WIN32)
  set(VK_SYSTEM_SUFFIX win32)
  set(VK_OTHER_SYSTEM_SUFFIX posix)
else()
  set(VK_SYSTEM_SUFFIX posix)
  set(VK_OTHER_SYSTEM_SUFFIX win32)
endif()

# vk_add_module(NAME [DEPS targets...]): the static library of one layer
# folder, made of every .cpp file in it (sub-folders are separate targets)
# but those of the other system (*_posix.cpp or *_win32.cpp).
function(vk_add_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "_${VK_OTHER_SYSTEM_SUFFIX}\\.cpp$")
  vk_add_library(${name} ${sources})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()
