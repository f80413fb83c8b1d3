# Script mode, after each test binary is built: lists its cases and writes the CTest file that
# registers them (see duroz_add_unit_tests in DurozTargets.cmake).
#
#   -D BINARY=<test binary> -D NAME=<binary's name> -D OUTPUT=<file to write>
#   -D RESULTS=<result folder> -D OWN_PROCESS_SUITES=<suite,suite,...> -D LABEL=<label>
#   -D WORKING_DIRECTORY=<folder> -D CAT=<cat program> -D ENVIRONMENT=<NAME=value|NAME=value...>
#
# Cases of suites named in OWN_PROCESS_SUITES run one process each. All other cases run in one
# process for the binary (test NAME, a fixture of the others); each case is then a CTest test of
# its own that prints and judges the result file the run left, so CTest names every failed case.
# Those carry the label "case-results" as well: scripts/test runs them only when a case failed.
# NAME.ProcessExit fails when the process ended badly outside a case (a leak report at exit).
foreach(variable BINARY NAME OUTPUT RESULTS LABEL WORKING_DIRECTORY CAT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "DurozDiscoverTests.cmake needs -D ${variable}=...")
  endif()
endforeach()
string(REPLACE "," ";" own_suites "${OWN_PROCESS_SUITES}")

# Listing runs no case, so the leak check at its exit would only cost time.
if(DEFINED ENV{ASAN_OPTIONS} AND NOT "$ENV{ASAN_OPTIONS}" STREQUAL "")
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()
execute_process(
  COMMAND ${BINARY} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BINARY} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
endif()

# gtest names as CTest arguments: bracket arguments take any text.
macro(_quoted out text)
  set(${out} "[==[${text}]==]")
endmacro()

set(script "# Written by cmake/DurozDiscoverTests.cmake from ${NAME} --gtest_list_tests.\n")
set(shared_cases)
set(shared_suites)
set(own_cases)
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(own FALSE)
    foreach(name IN LISTS own_suites)
      # Typed and value-parameterized suites: "Prefix/Suite" and "Suite/0".
      if(suite STREQUAL name OR suite MATCHES "/${name}$" OR suite MATCHES "^${name}/")
        set(own TRUE)
      endif()
    endforeach()
    if(NOT own)
      list(APPEND shared_suites "${suite}")
    endif()
  elseif(line MATCHES "^  ([^ ]+)( +#.*)?$" AND NOT suite STREQUAL "")
    set(test "${suite}.${CMAKE_MATCH_1}")
    if(own)
      list(APPEND own_cases "${test}")
    else()
      list(APPEND shared_cases "${test}")
    endif()
  endif()
endforeach()

if(NOT DEFINED ENVIRONMENT OR ENVIRONMENT STREQUAL "")
  set(ENVIRONMENT "LANG=C.UTF-8")
endif()
string(REPLACE "|" ";" environment "${ENVIRONMENT}")
# Without symbolization, unless a sanitizer reports: the test main then runs the process once
# more with it (Tests/Support/TestMain.cpp says why).
set(common_properties "LABELS [==[${LABEL}]==] ENVIRONMENT [==[${environment}]==] ENVIRONMENT_MODIFICATION [==[ASAN_OPTIONS=string_append::symbolize=0]==]")

foreach(test IN LISTS own_cases)
  _quoted(q "${test}")
  string(APPEND script "add_test(${q} [==[${BINARY}]==] [==[--gtest_filter=${test}]==] --gtest_also_run_disabled_tests)\n")
  string(APPEND script "set_tests_properties(${q} PROPERTIES ${common_properties} WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
  if(test MATCHES "\\.DISABLED_|^DISABLED_")
    string(APPEND script "set_tests_properties(${q} PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()

if(shared_cases)
  # The whole binary but the own-process suites, once.
  set(filter "")
  if(own_cases)
    set(filter "-")
    foreach(test IN LISTS own_cases)
      string(REGEX REPLACE "\\.[^.]*$" "" owner "${test}")
      list(APPEND excluded "${owner}.*")
    endforeach()
    list(REMOVE_DUPLICATES excluded)
    list(JOIN excluded ":" joined)
    string(APPEND filter "${joined}")
  endif()
  _quoted(q "${NAME}")
  string(APPEND script "add_test(${q} [==[${CMAKE_COMMAND}]==] [==[-DBINARY=${BINARY}]==] [==[-DRESULTS=${RESULTS}]==] [==[-DFILTER=${filter}]==] -P [==[${CMAKE_CURRENT_LIST_DIR}/DurozRunTestBinary.cmake]==])\n")
  string(APPEND script "set_tests_properties(${q} PROPERTIES ${common_properties} WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] FIXTURES_SETUP ${q} TIMEOUT 1500)\n")
  _quoted(e "${NAME}.ProcessExit")
  string(APPEND script "add_test(${e} [==[${CAT}]==] [==[${RESULTS}/.process]==])\n")
  string(APPEND script "set_tests_properties(${e} PROPERTIES LABELS [==[${LABEL}]==] FIXTURES_REQUIRED ${q} PASS_REGULAR_EXPRESSION [==[DUROZ-TEST-RESULT: passed]==])\n")
  foreach(test IN LISTS shared_cases)
    _quoted(t "${test}")
    string(REPLACE "/" "%2F" file "${test}")
    if(test MATCHES "\\.DISABLED_|^DISABLED_")
      string(APPEND script "add_test(${t} [==[${CAT}]==] [==[${RESULTS}/${file}]==])\nset_tests_properties(${t} PROPERTIES DISABLED TRUE LABELS [==[${LABEL};case-results]==])\n")
      continue()
    endif()
    string(APPEND script "add_test(${t} [==[${CAT}]==] [==[${RESULTS}/${file}]==])\n")
    string(APPEND script "set_tests_properties(${t} PROPERTIES LABELS [==[${LABEL};case-results]==] FIXTURES_REQUIRED ${q} PASS_REGULAR_EXPRESSION [==[DUROZ-TEST-RESULT: passed]==] SKIP_REGULAR_EXPRESSION [==[DUROZ-TEST-RESULT: skipped]==])\n")
  endforeach()
endif()

file(WRITE "${OUTPUT}.new" "${script}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
