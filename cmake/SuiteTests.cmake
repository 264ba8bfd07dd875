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
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} suite_test_main)
  target_compile_definitions(${name} PRIVATE SUITE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
                                             SUITE_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST)
endfunction()
