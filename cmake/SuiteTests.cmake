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

# suite_add_tests(NAME SOURCES... LIBS ...): one GoogleTest executable per folder, each test case
# registered with CTest. GUI tests run on the offscreen platform and every test gets a private
# settings directory (the shared main in platform/tests/TestMain.cpp), so no test touches the
# user's own settings.
function(suite_add_tests name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  suite_unity_build(${name})
  # After the build type's flags on the command line, so an -O given here is the one that counts.
  target_compile_options(${name} PRIVATE ${SUITE_TEST_CODE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} suite_test_main)
  # CTest starts the program once per test case. Linked position-dependent, its pointers in data (the
  # sanitizers' records of every check and global, virtual tables, test registrations) are fixed when
  # it is linked instead of relocated by the loader at each start, which was a third of a start under
  # the sanitizers.
  target_link_options(${name} PRIVATE -no-pie)
  target_compile_definitions(${name} PRIVATE SUITE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
                                             SUITE_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  # Listing the cases starts the program, which on a busy machine (a two-core CI runner building
  # beside it) takes longer than the default five seconds.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()
