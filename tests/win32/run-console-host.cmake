# The end-to-end test of the Windows plug-in (cmake -P, run by ctest): the
# console host checks the sample's segments in batch mode with the plug-in
# from the built plug-in folder, and again with a copy of that folder under a
# name with Turkish letters; the findings must be the same, must hold the
# sample's known misspellings, and an interactive run must fall back to batch
# with one line on standard error.
#
# Variables: WINE, HOST, PLUGIN_DIR, SEGMENTS, WORK_DIR, EXPECTED (list).
foreach(var WINE HOST PLUGIN_DIR SEGMENTS WORK_DIR EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run-console-host.cmake needs ${var}")
  endif()
endforeach()

# A Unix path as Wine's Windows programs name it (drive Z: is the root).
function(windows_path var path)
  string(REPLACE "/" "\\" path "${path}")
  set(${var} "Z:${path}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(turkish_dir "${WORK_DIR}/Norvix Sözlük ş")
file(MAKE_DIRECTORY "${WORK_DIR}/temp" "${turkish_dir}")
file(GLOB plugin_files "${PLUGIN_DIR}/*")
file(COPY ${plugin_files} DESTINATION "${turkish_dir}")
windows_path(temp "${WORK_DIR}/temp")
windows_path(segments "${SEGMENTS}")

# run(NAME FOLDER BATCH): the host's findings (sorted) into NAME.txt and its
# standard error into NAME.err.
function(run name folder batch)
  windows_path(plugin "${folder}/NorvixQASpellerH_tr_TR.dll")
  set(env TMP=${temp} TEMP=${temp})
  if(batch)
    list(APPEND env NORVIX_SPELLER_BATCH=1)
  else()
    list(APPEND env --unset=NORVIX_SPELLER_BATCH)
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env ${env} "${WINE}" "${HOST}" "${plugin}" "${segments}"
    OUTPUT_FILE "${WORK_DIR}/${name}.out" ERROR_FILE "${WORK_DIR}/${name}.err"
    RESULT_VARIABLE rc)
  file(READ "${WORK_DIR}/${name}.err" err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the console host failed (${rc}):\n${err}")
  endif()
  file(STRINGS "${WORK_DIR}/${name}.out" lines ENCODING UTF-8)
  list(SORT lines)
  list(JOIN lines "\n" sorted)
  file(WRITE "${WORK_DIR}/${name}.txt" "${sorted}\n")
  set(${name}_findings "${sorted}" PARENT_SCOPE)
  set(${name}_errors "${err}" PARENT_SCOPE)
endfunction()

run(batch "${PLUGIN_DIR}" ON)
run(turkish "${turkish_dir}" ON)
run(interactive "${PLUGIN_DIR}" OFF)

foreach(word IN LISTS EXPECTED)
  string(FIND "${batch_findings}" "${word}\t" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The known misspelling \"${word}\" was not found:\n${batch_findings}")
  endif()
endforeach()
if(NOT turkish_findings STREQUAL batch_findings)
  message(FATAL_ERROR "From \"${turkish_dir}\" the findings differ:\n${turkish_findings}")
endif()
if(NOT interactive_findings STREQUAL batch_findings)
  message(FATAL_ERROR "The interactive run's findings differ from the batch run's:\n${interactive_findings}")
endif()
string(REGEX MATCHALL "batch mode" notes "${interactive_errors}")
list(LENGTH notes count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "The interactive run said on standard error:\n${interactive_errors}")
endif()
string(REGEX MATCHALL "[^\n]+" batch_notes "${batch_errors}")
if(batch_notes)
  message(FATAL_ERROR "The batch run said on standard error:\n${batch_errors}")
endif()
string(REGEX MATCHALL "\n" newlines "${batch_findings}\n")
list(LENGTH newlines findings)
message(STATUS "${findings} findings, the same from \"${turkish_dir}\" and in the interactive run")
