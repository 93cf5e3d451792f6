# Seconds one test case may run before CTest stops it (a deadlock fails in
# minutes instead of holding CI until its own limit). The slowest case takes
# about 2 s.
set(QTK_TEST_TIMEOUT 120 CACHE STRING "Per-test timeout of CTest in seconds")
# The sanitized Debug build runs the cases many times slower (the random
# plan-cut case near two minutes on a loaded machine): five times the limit.
if(QTK_SANITIZE)
  math(EXPR QTK_CASE_TIMEOUT "${QTK_TEST_TIMEOUT} * 5")
else()
  set(QTK_CASE_TIMEOUT ${QTK_TEST_TIMEOUT})
endif()

# The standard headers most units read: with GoogleTest, the precompiled
# header of every test unit (GCC; qtk_test_code). A header missing from a
# unit's own includes still fails the clang build, which uses none.
set(QTK_STD_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <cstdint> <cstdlib> <functional> <limits> <map>
  <memory> <mutex> <optional> <set> <span> <sstream> <stdexcept> <string> <string_view> <unordered_map> <utility>
  <vector>)

# Test code is compiled without optimisation outside Debug: it is the bodies
# of cases, each run once, and the code under test is in the libraries,
# optimised as they ship. With GCC every test program reads GoogleTest and the
# standard library from one precompiled header (qtk_test_pch in
# tests/CMakeLists.txt); project headers stay out of it, so a change to one
# rebuilds only the tests that include it.
function(qtk_test_code target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND TARGET qtk_test_pch AND NOT target STREQUAL "qtk_test_pch")
    target_precompile_headers(${target} REUSE_FROM qtk_test_pch)
  endif()
endfunction()

# qtk_register_suites(<target>)
# One CTest test per GoogleTest suite of the program, <target>:<suite>, listed
# when ctest runs (cmake/QTKSuiteTests.cmake): a process per suite rather than
# per case. `ctest -R <suite>` runs a suite, `ctest -R <target>:` a program;
# one case: the program with --gtest_filter=<suite>.<case>, or a build
# configured with -DQTK_TEST_PER_CASE=ON, where each case is a test.
function(qtk_register_suites name)
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  set(environment "QTK_TEST_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(QTK_EXE [==[$<TARGET_FILE:${name}>]==])
if(EXISTS \"\${QTK_EXE}\")
  if(NOT EXISTS [==[${ctest_file}]==] OR
     NOT [==[${ctest_file}]==] IS_NEWER_THAN \"\${QTK_EXE}\" OR
     NOT [==[${ctest_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    set(QTK_NAME [==[${name}]==])
    set(QTK_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(QTK_CASE_TIMEOUT ${QTK_CASE_TIMEOUT})
    set(QTK_PER_CASE ${QTK_TEST_PER_CASE})
    set(QTK_ENVIRONMENT [==[${environment}]==])
    set(QTK_CTEST_FILE [==[${ctest_file}]==])
    include([==[${QTK_SUITE_TESTS_SCRIPT}]==])
  endif()
  include([==[${ctest_file}]==])
else()
  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
set(QTK_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QTKSuiteTests.cmake)

# qtk_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per area; every suite becomes a CTest test.
function(qtk_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qtk_test_main GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  qtk_test_code(${name})
  qtk_register_suites(${name})
endfunction()

# qtk_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(qtk_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# qtk_add_rule_cases(<name> CASES <case files...> [SOURCES <files...>] [LIBS <targets...>])
# A rule family's table tests: every row of the case files (JSON, beside the
# family's tests) becomes a GoogleTest case <file>.row<N>_<rule>, and each
# case file a CTest test <name>:<file>. SOURCES
# adds C++ tests and test-only rule units (QTK_RULE_CASE_UNIT). The rows are
# read when the program runs, so an edited case file needs no rebuild. The main
# (tests/Support/RuleCaseMain.cpp) is compiled once for every such program; a
# one-line source generated per program hands it the program's case files.
function(qtk_add_rule_cases name)
  cmake_parse_arguments(ARG "" "" "CASES;SOURCES;LIBS" ${ARGN})
  set(files "")
  foreach(file ${ARG_CASES})
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${file})
  endforeach()
  string(JOIN "|" joined ${files})
  string(REPLACE "\\" "\\\\" joined "${joined}")
  string(REPLACE "\"" "\\\"" joined "${joined}")
  set(list_source ${CMAKE_CURRENT_BINARY_DIR}/${name}_case_files.cpp)
  file(GENERATE OUTPUT ${list_source} CONTENT
    "// Generated by qtk_add_rule_cases: the case files of ${name}.\nextern const char* const QTKRuleCaseFiles;\nconst char* const QTKRuleCaseFiles = \"${joined}\";\n")
  add_executable(${name} ${list_source} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qtk_rule_case_main qtk_test_support ${ARG_LIBS} GTest::gtest)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  qtk_test_code(${name})
  qtk_register_suites(${name})
endfunction()
