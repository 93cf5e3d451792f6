# Run by CTest (see qtk_register_suites in QTKHelpers.cmake): lists the cases
# of a GoogleTest program and registers one CTest test per suite, named
# <program>:<suite>, that runs the suite's cases in one process. Its timeout
# is the case limit times the suite's cases; the limit of each case is kept
# by the program itself (QTK_CASE_TIMEOUT, tests/Support/CaseTimeout.h).
#
# With QTK_PER_CASE (-DQTK_TEST_PER_CASE=ON) every case is a test of its own,
# <program>:<suite>.<case>, for picking cases by name (`make tsan`).
#
# Input variables: QTK_EXE, QTK_NAME, QTK_WORKING_DIR, QTK_CASE_TIMEOUT,
# QTK_PER_CASE, QTK_ENVIRONMENT (a list), QTK_CTEST_FILE (written).
execute_process(
  COMMAND "${QTK_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${QTK_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE output
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the cases of ${QTK_EXE} failed (${result}):\n${output}")
endif()

# A list splits only outside brackets: the values of parameterised cases may
# print them (names cannot hold them).
string(REPLACE "[" "(" output "${output}")
string(REPLACE "]" ")" output "${output}")
string(REPLACE ";" "," output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Running main\\(\\)" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^ ")
    # "Suite." or "Prefix/Suite/0.  # TypeParam = ..."
    string(REGEX REPLACE "\\.( +#.*)?$" "" suite "${line}")
    if(NOT QTK_PER_CASE)
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    endif()
  elseif(QTK_PER_CASE)
    # "  Case" or "  Case/0  # GetParam() = ..."
    string(STRIP "${line}" case)
    string(REGEX REPLACE " +#.*" "" case "${case}")
    list(APPEND suites "${suite}.${case}")
    set(count_${suite}.${case} 1)
  else()
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  math(EXPR timeout "${QTK_CASE_TIMEOUT} * ${count_${suite}}")
  set(test "${QTK_NAME}:${suite}")
  if(QTK_PER_CASE)
    set(filter "${suite}")
  else()
    set(filter "${suite}.*")
  endif()
  string(APPEND script
    "add_test([==[${test}]==] [==[${QTK_EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${QTK_WORKING_DIR}]==]"
    " TIMEOUT ${timeout}"
    " ENVIRONMENT [==[${QTK_ENVIRONMENT};QTK_CASE_TIMEOUT=${QTK_CASE_TIMEOUT}]==])\n")
endforeach()
file(WRITE "${QTK_CTEST_FILE}" "${script}")
