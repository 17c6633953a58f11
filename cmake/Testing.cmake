find_package(GTest REQUIRED)
include(GoogleTest)

# velmora_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable; its cases are registered with CTest one by one.
function(velmora_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # The test framework's main comes first so that no library entry point is picked up.
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# velmora_add_fuzzer(<name> SOURCE <file> CORPUS <dir> [INPUT_SECONDS <n>] LIBS <targets...>)
# A libFuzzer target, run by CTest for a bounded time over its kept corpus; one input may take
# INPUT_SECONDS (default 10). Built only in the clang sanitizer configuration.
function(velmora_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS;INPUT_SECONDS" "LIBS" ${ARGN})
  if(NOT ARG_INPUT_SECONDS)
    set(ARG_INPUT_SECONDS 10)
  endif()
  if(NOT VELMORA_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCE})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env
      sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${VELMORA_FUZZ_SECONDS} -timeout=${ARG_INPUT_SECONDS} -rss_limit_mb=4096 -print_final_stats=0 '${work}' '${ARG_CORPUS}'"
      $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
