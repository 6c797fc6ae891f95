# Libraries of the Windows build that Debian ships no mingw-w64 build of,
# compiled from the sources of Debian's own packages (see vk_source_package):
#   xlsxwriter  the workbook writer of the word-list export, with its minizip
#               and the zlib it compresses with.
# Their own build systems are not used: the few files each needs are listed
# here, and their warnings are not ours to mend (-w).

# zlib: what minizip's zip writer needs (deflate and crc32).
vk_source_package(vk_zlib_source zlib)
set(vk_zlib_sources "")
foreach(unit adler32 compress crc32 deflate inffast inflate inftrees trees uncompr zutil)
  list(APPEND vk_zlib_sources "${vk_zlib_source}/${unit}.c")
endforeach()
add_library(vk_zlib STATIC ${vk_zlib_sources})
target_include_directories(vk_zlib SYSTEM PUBLIC "${vk_zlib_source}")
target_compile_options(vk_zlib PRIVATE -w)

# libxlsxwriter. Two of its files leave the wide file functions out for
# mingw-w64 and open files by narrow (ANSI) names, which cannot name a folder
# with letters outside the ANSI code page; copies in the build folder keep
# the wide branch, which takes the UTF-8 names we pass.
vk_source_package(vk_xlsxwriter_source libxlsxwriter)
file(GLOB vk_xlsxwriter_sources "${vk_xlsxwriter_source}/src/*.c")
set(vk_xlsxwriter_patched_dir "${CMAKE_BINARY_DIR}/xlsxwriter-patched")
foreach(unit utility packager)
  set(original "${vk_xlsxwriter_source}/src/${unit}.c")
  list(REMOVE_ITEM vk_xlsxwriter_sources "${original}")
  file(READ "${original}" text)
  string(REPLACE "#ifdef __MINGW32__\n#undef _WIN32" "#if 0\n#undef _WIN32" patched "${text}")
  if(patched STREQUAL text)
    message(FATAL_ERROR "${original}: the mingw-w64 switch to narrow file names was not found")
  endif()
  set(copy "${vk_xlsxwriter_patched_dir}/${unit}.c")
  set(old "")
  if(EXISTS "${copy}")
    file(READ "${copy}" old)
  endif()
  if(NOT old STREQUAL patched)
    file(WRITE "${copy}" "${patched}")
  endif()
  list(APPEND vk_xlsxwriter_sources "${copy}")
endforeach()
set(vk_minizip "${vk_xlsxwriter_source}/third_party/minizip")
add_library(xlsxwriter STATIC ${vk_xlsxwriter_sources}
  "${vk_minizip}/ioapi.c" "${vk_minizip}/zip.c" "${vk_minizip}/iowin32.c"
  "${vk_xlsxwriter_source}/third_party/tmpfileplus/tmpfileplus.c"
  "${vk_xlsxwriter_source}/third_party/md5/md5.c")
target_include_directories(xlsxwriter SYSTEM PUBLIC "${vk_xlsxwriter_source}/include")
target_include_directories(xlsxwriter PRIVATE "${vk_xlsxwriter_source}/src")
target_compile_definitions(xlsxwriter PRIVATE NOCRYPT NOUNCRYPT USE_FILE32API)
target_compile_options(xlsxwriter PRIVATE -w)
target_link_libraries(xlsxwriter PRIVATE vk_zlib)
