# Run by CTest before it runs the tests of a folder (a TEST_INCLUDE_FILES
# script written by qel_add_test): adds one CTest test per GoogleTest suite of
# a test binary. A suite runs in one process, so the start-up of a sanitized
# Qt program with Firebird is paid once per suite instead of once per test.
#
# The suites are listed by running the binary with --gtest_list_tests; the
# list is kept next to the binary and read again only when the binary is newer.
#
# Variables set by the including script:
#   SUITE_BINARY     the test binary
#   SUITE_EMULATOR   the command that runs it (cmake -E env with the
#                    environment of the tests), a list
#   SUITE_PREFIX     the test names' prefix (the binary's target name)
#   SUITE_LABELS     the tests' labels, a list
#   SUITE_TIMEOUT    seconds a suite may take
#   SUITE_FIXTURE    a fixture the tests require, or empty
#   SUITE_CACHE      the file that keeps the listing

if(NOT EXISTS "${SUITE_BINARY}")
  add_test("${SUITE_PREFIX}_NOT_BUILT" "${SUITE_PREFIX}_NOT_BUILT")
  return()
endif()

set(listing "")
if(EXISTS "${SUITE_CACHE}" AND NOT "${SUITE_BINARY}" IS_NEWER_THAN "${SUITE_CACHE}")
  file(READ "${SUITE_CACHE}" listing)
else()
  execute_process(
    COMMAND ${SUITE_EMULATOR} "${SUITE_BINARY}" --gtest_list_tests
    WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    # A test that fails with the reason, instead of tests that silently vanish.
    string(REPLACE "\n" " " errors "${errors}")
    add_test("${SUITE_PREFIX}_NOT_LISTED" "${CMAKE_COMMAND}" -E echo
      "listing the tests of ${SUITE_BINARY} failed (${result}): ${errors}")
    set_tests_properties("${SUITE_PREFIX}_NOT_LISTED" PROPERTIES WILL_FAIL TRUE)
    return()
  endif()
  file(WRITE "${SUITE_CACHE}" "${listing}")
endif()

# "Suite." starts a suite (a comment may follow: "Suite/0.  # TypeParam = x"),
# an indented line is one of its tests.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(count 0)
macro(qel_flush_suite)
  if(NOT suite STREQUAL "" AND count GREATER 0)
    set(test "${SUITE_PREFIX}:${suite}")
    add_test("${test}" ${SUITE_EMULATOR} "${SUITE_BINARY}" "--gtest_filter=${suite}.*")
    set_tests_properties("${test}" PROPERTIES
      LABELS "${SUITE_LABELS}"
      TIMEOUT ${SUITE_TIMEOUT}
      COST ${count}
      SKIP_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\]")
    if(NOT SUITE_FIXTURE STREQUAL "")
      set_tests_properties("${test}" PROPERTIES FIXTURES_REQUIRED "${SUITE_FIXTURE}")
    endif()
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    qel_flush_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(count 0)
  elseif(line MATCHES "^  [^ ]")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
qel_flush_suite()
