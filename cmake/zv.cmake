# Build speed: every target of the helpers below is compiled in unity batches
# over one of a few shared precompiled headers, chosen by what the target is
# (a library, a test or a benchmark) and whether it reaches Qt. GCC takes a precompiled
# header only when the compile flags and the macros it was made with match, so
# each set is made once by a small anchor target carrying only what all its
# users share, and reused from there. A new source file or test gets all of it
# from the helper; a file that cannot share a unity batch says so with
# set_source_files_properties(FILE PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
option(ZV_UNITY_BUILD "Compile the sources of each target in batches" ON)
option(ZV_PRECOMPILED_HEADERS "Precompile the standard, GoogleTest and Qt headers the targets share" ON)

# A test program links in a third of the time with lld or gold (gold comes
# with binutils); the system's default linker where neither works.
option(ZV_FAST_LINKER "Link with lld or gold when the compiler can" ON)
if(ZV_FAST_LINKER)
  include(CheckLinkerFlag)
  foreach(linker lld gold)
    check_linker_flag(CXX "-fuse-ld=${linker}" ZV_LINKS_WITH_${linker})
    if(ZV_LINKS_WITH_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()

set(ZV_PCH_STANDARD <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <functional> <map> <memory> <optional> <set> <string> <string_view>
    <unordered_map> <utility> <vector>)
set(ZV_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(ZV_PCH_QT <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QPainter> <QPrinter> <QPushButton>
    <QRadioButton> <QString> <QTimer> <QVBoxLayout> <QWidget>)

# Whether linking DEPS brings in Qt (directly or through a library of ours).
function(_zv_reaches_qt out)
  set(todo ${ARGN})
  set(seen "")
  set(${out} FALSE PARENT_SCOPE)
  while(todo)
    list(POP_FRONT todo item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^Qt6::")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(item MATCHES "^::@" OR item MATCHES "^\\$<" OR item IN_LIST seen OR NOT TARGET "${item}")
      continue()
    endif()
    list(APPEND seen "${item}")
    get_target_property(deps "${item}" INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND todo ${deps})
    endif()
  endwhile()
endfunction()

# The anchor target that makes one set of precompiled headers: KIND is lib,
# test or bench, QT whether the set holds Qt's headers.
function(_zv_pch_anchor out kind qt)
  set(anchor zv_pch_${kind})
  if(qt)
    string(APPEND anchor _qt)
  endif()
  set(${out} ${anchor} PARENT_SCOPE)
  if(TARGET ${anchor})
    return()
  endif()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/zv_pch_anchor.cpp CONTENT "int main() { return 0; }\n")
  set(headers ${ZV_PCH_STANDARD})
  if(kind STREQUAL "lib")
    add_library(${anchor} STATIC ${PROJECT_BINARY_DIR}/zv_pch_anchor.cpp)
  else()
    add_executable(${anchor} ${PROJECT_BINARY_DIR}/zv_pch_anchor.cpp)
    set_target_properties(${anchor} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/pch)
  endif()
  if(kind STREQUAL "test")
    find_package(GTest REQUIRED)
    target_link_libraries(${anchor} PRIVATE GTest::gtest GTest::gmock)
    list(APPEND headers ${ZV_PCH_TEST})
  endif()
  if(qt)
    find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
    # Qt6::Core brings the macros and flags every Qt user has; the headers of
    # the other modules come by their folders alone, so no module macro is
    # baked in that a user of fewer modules lacks.
    target_link_libraries(${anchor} PRIVATE Qt6::Core)
    target_include_directories(${anchor} PRIVATE
      $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:Qt6::PrintSupport,INTERFACE_INCLUDE_DIRECTORIES>)
    list(APPEND headers ${ZV_PCH_QT})
  endif()
  set_target_properties(${anchor} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${anchor} PRIVATE ${headers})
endfunction()

# Unity batches and the shared precompiled headers for one target of ours.
function(_zv_speed_up target kind)
  if(ZV_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    # In a batch each source is an included file, so GCC takes a test
    # fixture in a file's anonymous namespace for a header's and warns that
    # the test derived from it has linkage; within one batch that is harmless.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  _zv_reaches_qt(qt ${ARGN})
  if(NOT qt)
    # The meta-object compiler has nothing to do where Qt is not reached.
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endif()
  if(ZV_PRECOMPILED_HEADERS)
    _zv_pch_anchor(anchor ${kind} ${qt})
    target_precompile_headers(${target} REUSE_FROM ${anchor})
  endif()
endfunction()

# zv_library(NAME SOURCES ... DEPS ...): a static library of the project; every
# header is included by its path from the source root ("platform/text/text_list.h").
function(zv_library name)
  cmake_parse_arguments(ZV "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ZV_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ZV_DEPS})
  target_compile_definitions(${name} PRIVATE ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  _zv_speed_up(${name} lib ${ZV_DEPS})
endfunction()

# zv_test(NAME SOURCES ... DEPS ...): one GoogleTest program, one CTest test,
# with the main of tests/support/test_main.cpp.
# Tests find their fixtures through ZV_SOURCE_DIR and write only below a
# temporary folder.
function(zv_test name)
  cmake_parse_arguments(ZV "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ZV_SOURCES})
  target_link_libraries(${name} PRIVATE ${ZV_DEPS} GTest::gtest GTest::gmock zv_test_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ZV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  # Without a TIMEOUT ctest waits for a test without end: a test that hangs
  # would hold CI for good. The deadline is only for a hang: the slowest tests
  # (the programs run for real) take minutes on a loaded two-core machine.
  # A program with cases that could not run here, and none that failed, is
  # counted as skipped, not passed (tests/support/test_main.cpp names them).
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1500
                                          SKIP_RETURN_CODE 77)
  _zv_speed_up(${name} test ${ZV_DEPS})
endfunction()

# zv_bench(NAME SOURCES ... DEPS ...): one Google Benchmark program in build/bench.
function(zv_bench name)
  cmake_parse_arguments(ZV "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ZV_SOURCES})
  target_link_libraries(${name} PRIVATE ${ZV_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  _zv_speed_up(${name} bench ${ZV_DEPS})
endfunction()
