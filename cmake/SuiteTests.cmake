# suite_unity_build(TARGET): compiles the target's sources in batches when SUITE_UNITY is on.
function(suite_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${SUITE_UNITY} UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_BATCH_SIZE})
  if(SUITE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch each source is included into the batch file, so GCC takes a test fixture of an
    # anonymous namespace for one declared in a header and warns that the tests derived from it
    # use it; compiled alone, the same source draws no warning.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Precompiled headers. Each unity batch would otherwise parse the standard library, Qt's widget
# and painting headers and GoogleTest again; with a precompiled header they are parsed once. The
# libraries are compiled with the same options and share one header per group: the first target of
# a group makes it and the others reuse it (REUSE_FROM). The groups:
#   LIB_QT   the libraries on the platform layer (Qt's widgets and painting, the standard library);
#   LIB_STD  the entity model, which includes no Qt header (the standard library only);
#   TEST     a test program on the platform layer (as LIB_QT, with GoogleTest), made by
#            suite_add_tests. Each test program has its own data folders defined on the command
#            line, which a shared header would not accept, so only the programs of more than two
#            batches, where it pays, get one of their own.
# Only unity builds use them: -DSUITE_UNITY=OFF compiles every source alone with nothing included
# ahead of it, so a missing include still shows. The sanitizer build has none: there the code
# generation is most of each batch (with clang about half of a batch's time; parsing the headers
# takes 3-6 s a batch), and the headers saved nothing: a cold build took 743 s of processor time
# without them and 751 s with them (with GCC, 739 s and 772 s of wall time on two cores). The
# optimised test build went from 625 s to 411 s with them and its tests compiled unoptimised.
set(SUITE_PCH_STD_HEADERS
    <algorithm> <cmath> <cstdint> <cstdlib> <cstring> <functional> <limits> <memory> <string>
    <utility> <vector>)
set(SUITE_PCH_QT_HEADERS
    <filesystem> <QAction> <QApplication> <QImage> <QLabel> <QLineEdit> <QMenu> <QPainter>
    <QToolButton> <QVBoxLayout> <QWidget>)

# suite_precompile_headers(TARGET LIB_QT|LIB_STD|TEST)
function(suite_precompile_headers target group)
  if(NOT SUITE_SYNTAX_ONLY AND (NOT SUITE_UNITY OR SUITE_SANITIZE))
    return()
  endif()
  if(group MATCHES "^LIB_")
    get_property(owner GLOBAL PROPERTY SUITE_PCH_OWNER_${group})
    if(owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
      return()
    endif()
    set_property(GLOBAL PROPERTY SUITE_PCH_OWNER_${group} ${target})
  endif()
  set(headers ${SUITE_PCH_STD_HEADERS})
  if(NOT group STREQUAL "LIB_STD")
    list(APPEND headers ${SUITE_PCH_QT_HEADERS})
  endif()
  if(group STREQUAL "TEST")
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# _suite_reaches(OUT TARGET LIBS...): whether one of LIBS is TARGET or links it, directly or not.
function(_suite_reaches out wanted)
  set(${out} FALSE PARENT_SCOPE)
  foreach(lib IN LISTS ARGN)
    if(lib STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${lib} AND NOT lib MATCHES "::")
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
      if(deps)
        _suite_reaches(found ${wanted} ${deps})
        if(found)
          set(${out} TRUE PARENT_SCOPE)
          return()
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# suite_add_tests(NAME SOURCES... LIBS ... [SHARDS N]): one GoogleTest executable per folder,
# registered with CTest as N shards (at most SUITE_TEST_SHARDS): shard i runs every N-th test case of
# the program in one process. A process start costs about as much as a typical test case under the
# sanitizers, so one process per case would spend half the test run starting processes; shards keep
# the starts few and still let `ctest -j` run a program on several cores. Run a single case with the
# program itself (`pattern_tests --gtest_filter=...`). GUI tests run on the offscreen platform and
# every test process gets a private settings directory (the shared main in
# platform/tests/TestMain.cpp), so no test touches the user's own settings.
function(suite_add_tests name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  suite_unity_build(${name})
  # After the build type's flags on the command line, so an -O given here is the one that counts.
  target_compile_options(${name} PRIVATE ${SUITE_TEST_CODE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} suite_test_main)
  # Linked position-dependent, its pointers in data (the sanitizers' records of every check and
  # global, virtual tables, test registrations) are fixed when it is linked instead of relocated by
  # the loader at each start, which was a third of a start under the sanitizers.
  target_link_options(${name} PRIVATE -no-pie)
  target_compile_definitions(${name} PRIVATE SUITE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
                                             SUITE_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  # A precompiled header for the larger test programs on the platform layer (see above).
  _suite_reaches(on_platform platform ${ARG_LIBS})
  list(LENGTH ARG_SOURCES source_count)
  math(EXPR batches "(${source_count} + ${SUITE_UNITY_BATCH_SIZE} - 1) / ${SUITE_UNITY_BATCH_SIZE}")
  if(on_platform AND (batches GREATER 2 OR SUITE_SYNTAX_ONLY))
    suite_precompile_headers(${name} TEST)
  endif()

  set(shards ${SUITE_TEST_SHARDS})
  if(ARG_SHARDS AND ARG_SHARDS LESS shards)
    set(shards ${ARG_SHARDS})
  endif()
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.shard${i} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}.shard${i} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
