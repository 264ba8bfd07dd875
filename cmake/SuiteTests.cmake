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
