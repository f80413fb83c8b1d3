# Script mode, as a CTest test: runs a test binary once for all its shared cases and leaves one
# result file per case in RESULTS (written by the test main), which the cases' own CTest tests
# judge. Passes whenever the binary could be run, so that CTest goes on to name the failed
# cases; how the process itself ended goes to RESULTS/.process (the binary's ProcessExit test).
#
#   -D BINARY=<test binary> -D RESULTS=<folder> -D FILTER=<gtest filter, may be empty>
file(REMOVE_RECURSE "${RESULTS}")
file(MAKE_DIRECTORY "${RESULTS}")
set(log "${RESULTS}/.output.log")
set(arguments)
if(FILTER)
  list(APPEND arguments "--gtest_filter=${FILTER}")
endif()
set(ENV{DUROZ_TEST_RESULTS_DIR} "${RESULTS}")
execute_process(
  COMMAND "${BINARY}" ${arguments}
  OUTPUT_FILE "${log}"
  ERROR_FILE "${log}"
  RESULT_VARIABLE status
  TIMEOUT 1200)
# The leak checker's own thread walk can fault at exit while a GL driver thread is still going
# (seen under heavy load); that is no verdict on the code, so the run is made once more. A leak
# it reports is not this error and fails as usual.
if(NOT status STREQUAL "0")
  file(STRINGS "${log}" tracer_fault REGEX "LeakSanitizer has encountered a fatal error")
  if(tracer_fault)
    file(RENAME "${log}" "${RESULTS}.first-run.log")
    file(REMOVE_RECURSE "${RESULTS}")
    file(MAKE_DIRECTORY "${RESULTS}")
    file(RENAME "${RESULTS}.first-run.log" "${RESULTS}/.first-run.log")
    execute_process(
      COMMAND "${BINARY}" ${arguments}
      OUTPUT_FILE "${log}"
      ERROR_FILE "${log}"
      RESULT_VARIABLE status
      TIMEOUT 1200)
  endif()
endif()

# gtest's own summary, for the CTest log.
file(STRINGS "${log}" summary REGEX "^\\[  (FAILED|PASSED|SKIPPED) +\\]|^\\[==========\\]")
list(JOIN summary "\n" summary)
message("${summary}")

set(finished FALSE)
if(EXISTS "${RESULTS}/.finished")
  file(READ "${RESULTS}/.finished" failed)
  string(STRIP "${failed}" failed)
  set(finished TRUE)
endif()
# Status 1 with failed cases is gtest's own verdict on them.
if(status STREQUAL "0" OR (finished AND status STREQUAL "1" AND NOT failed STREQUAL "0"))
  file(WRITE "${RESULTS}/.process" "DUROZ-TEST-RESULT: passed\n")
else()
  file(STRINGS "${log}" tail)
  list(LENGTH tail count)
  if(count GREATER 80)
    math(EXPR first "${count} - 80")
    list(SUBLIST tail ${first} 80 tail)
  endif()
  list(JOIN tail "\n" tail)
  file(WRITE "${RESULTS}/.process"
    "DUROZ-TEST-RESULT: failed\n${BINARY} ended with status ${status} beyond what its cases report.\n"
    "Whole output: ${log}; its last lines:\n${tail}\n")
  message("${BINARY} ended with status ${status}; see ${log}")
endif()
