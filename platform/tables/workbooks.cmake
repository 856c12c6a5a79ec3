# The Excel and Access sources of mailing lists: .xlsx through libzip and
# pugixml, .xls through its own record walk, Access through libmdb.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZV_LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(ZV_PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(ZV_LIBMDB REQUIRED IMPORTED_TARGET libmdb)

zv_library(platform_workbooks
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cell_dates.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xls_sheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xls_structure.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xls_workbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xlsx_archive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xlsx_workbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/access_database.cpp
    ${CMAKE_CURRENT_LIST_DIR}/access_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sheet_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xls_writer.cpp
  DEPS platform_text platform_shell PkgConfig::ZV_LIBZIP PkgConfig::ZV_PUGIXML
       PkgConfig::ZV_LIBMDB)

# The helper that writes binary workbooks, on Apache POI (HSSF), run as a
# separate program. Its jar goes beside the programs.
find_package(Java 11 REQUIRED COMPONENTS Development)
include(UseJava)
find_jar(ZV_POI_JAR NAMES poi PATHS /usr/share/java REQUIRED)
set(ZV_POI_CLASSPATH ${ZV_POI_JAR})
foreach(dep commons-collections4 commons-math3 commons-codec)
  find_jar(ZV_JAR_${dep} NAMES ${dep} PATHS /usr/share/java)
  if(ZV_JAR_${dep})
    string(APPEND ZV_POI_CLASSPATH ":${ZV_JAR_${dep}}")
  endif()
endforeach()
add_jar(xls_write_jar SOURCES ${CMAKE_CURRENT_LIST_DIR}/xls_write/XlsWrite.java
        INCLUDE_JARS ${ZV_POI_JAR} OUTPUT_NAME XlsWrite OUTPUT_DIR ${PROJECT_BINARY_DIR}/bin)
add_dependencies(platform_workbooks xls_write_jar)
target_compile_definitions(platform_workbooks PRIVATE
  ZV_XLS_WRITE_JAR="${PROJECT_BINARY_DIR}/bin/XlsWrite.jar"
  ZV_POI_CLASSPATH="${ZV_POI_CLASSPATH}")
