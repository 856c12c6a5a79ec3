# zv_library(NAME SOURCES ... DEPS ...): a static library of the project; every
# header is included by its path from the source root ("platform/text/text_list.h").
function(zv_library name)
  cmake_parse_arguments(ZV "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ZV_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ZV_DEPS})
  target_compile_definitions(${name} PRIVATE ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# zv_test(NAME SOURCES ... DEPS ...): one GoogleTest program, one CTest test.
# Tests find their fixtures through ZV_SOURCE_DIR and write only below a
# temporary folder.
function(zv_test name)
  cmake_parse_arguments(ZV "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ZV_SOURCES})
  target_link_libraries(${name} PRIVATE ${ZV_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ZV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# zv_bench(NAME SOURCES ... DEPS ...): one Google Benchmark program in build/bench.
function(zv_bench name)
  cmake_parse_arguments(ZV "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ZV_SOURCES})
  target_link_libraries(${name} PRIVATE ${ZV_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
