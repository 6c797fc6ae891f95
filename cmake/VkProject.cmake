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

find_package(GTest REQUIRED)
include(GoogleTest)

# vk_add_test(NAME SOURCES... [LIBS libs...]): a GoogleTest program whose
# cases ctest runs one by one in the scratch environment.
function(vk_add_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")
  target_link_libraries(${name} PRIVATE vk_options GTest::gtest GTest::gmock ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    VK_TEST_HOME="${VK_TEST_HOME}" VK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VK_BINARY_DIR="${CMAKE_BINARY_DIR}" VK_PLUGIN_DIR="${VK_PLUGIN_DIR}")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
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

# vk_add_module(NAME [DEPS targets...]): the static library of one layer
# folder, made of every .cpp file in it (sub-folders are separate targets).
function(vk_add_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  vk_add_library(${name} ${sources})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()
