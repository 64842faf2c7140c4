# Test and benchmark programs in the sanitizer builds: their own code is a small share of the run time and
# most of the build, and unoptimised it compiles in about half the time; the sanitizers report at -O0 all
# they report at -O1. Their own code also goes without UBSan's null, alignment and dynamic-type checks,
# which cost a quarter of what is left of its compile time (a null pointer it follows still faults under
# AddressSanitizer). The code under test keeps the build's own level and every check.
function(orvik_unoptimised_under_sanitizers target)
  if((ORVIK_SANITIZE OR ORVIK_TSAN) AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(ORVIK_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=null,alignment,vptr)
  endif()
endfunction()

# Leaks fail a test program (and the programs it starts); only those inside the third-party libraries
# the suppressions file names are let be.
set(ORVIK_LSAN_ENV "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan_suppressions.txt:print_suppressions=0")

# orvik_test(NAME <name> DIR <folder> | SOURCES <files...>, LIBS <libs...> [UNITY <batch size>]
#            [SUPPORT <library or sources...>] [PCH <headers...>])
# One test program per source folder: every .cpp in the folder (and its subfolders) is part of it, so a
# new test file needs no edit here (SOURCES names the files instead, for a program of a few of them).
# SUPPORT takes the place of the shared test helpers (orvik_test_support, which links every fixture
# writer): a program that needs only a few helpers compiles those alone. Registered with ctest as one
# test. UNITY compiles the files in batches
# of that many (see orvik_build_speed; 0 compiles each alone), ORVIK_TEST_UNITY when not given: the files
# of a batch share one parse of GoogleTest and of the headers under test, so a helper a test file keeps to
# itself needs a name no other file of its program gives to its own (named after the file's subject, not
# "Fixture"; a file that cannot, sets SKIP_UNITY_BUILD_INCLUSION on itself).
# A program of more than one batch parses GoogleTest, the standard headers its files include most, and
# the headers PCH names (its fixtures) once, in a precompiled header; a program of one batch would pay
# that parse twice. The check of units on their own compiles without it.
set(ORVIK_TEST_PCH <gtest/gtest.h> <algorithm> <array> <chrono> <cstdint> <functional> <map> <memory> <string>
    <vector>)
function(orvik_test)
  cmake_parse_arguments(T "" "NAME;DIR;UNITY" "LIBS;SOURCES;SUPPORT;PCH" ${ARGN})
  if(T_SOURCES)
    set(_srcs ${T_SOURCES})
  else()
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  endif()
  if(NOT _srcs)
    return()
  endif()
  if(NOT T_SUPPORT)
    set(T_SUPPORT orvik_test_support)
  endif()
  set(_support_libs)
  foreach(_support IN LISTS T_SUPPORT)
    if(_support MATCHES "\\.cpp$")
      # A helper compiled into the program stays out of its unity batches, as it is in the shared library.
      set_source_files_properties(${_support} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      list(APPEND _srcs ${_support})
    else()
      list(APPEND _support_libs ${_support})
    endif()
  endforeach()
  add_executable(${T_NAME} ${_srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} orvik_test_main ${_support_libs} GTest::gtest GTest::gmock)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT DEFINED T_UNITY)
    set(T_UNITY ${ORVIK_TEST_UNITY})
  endif()
  if(T_UNITY)
    list(LENGTH _srcs _count)
    if(_count GREATER T_UNITY)
      set(_pch ${ORVIK_TEST_PCH} ${T_PCH})
    else()
      set(_pch "")
    endif()
    orvik_build_speed(${T_NAME} UNITY ${T_UNITY} PCH ${_pch})
  endif()
  orvik_unoptimised_under_sanitizers(${T_NAME})
  set_property(GLOBAL APPEND PROPERTY ORVIK_TEST_PROGRAMS ${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600
    ENVIRONMENT "ORVIK_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVIK_BINARY_DIR=${PROJECT_BINARY_DIR};ORVIK_NO_MODAL=1;${ORVIK_LSAN_ENV}")
  orvik_fail_on_skip(${T_NAME})
endfunction()

# Where every test must run (CI), a test program that skips one of its tests fails.
option(ORVIK_FAIL_ON_SKIP "A skipped GoogleTest test fails its ctest test" OFF)
function(orvik_fail_on_skip test)
  if(ORVIK_FAIL_ON_SKIP)
    set_tests_properties(${test} PROPERTIES FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endif()
endfunction()
