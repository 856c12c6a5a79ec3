# The Excel and Access sources of mailing lists: .xlsx through libzip and
# pugixml, .xls through FreeXL, Access through libmdb.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZV_LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(ZV_PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(ZV_FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(ZV_LIBMDB REQUIRED IMPORTED_TARGET libmdb)

zv_library(platform_workbooks
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/xls_sheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xls_workbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xlsx_archive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xlsx_workbook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/access_database.cpp
  DEPS platform_text PkgConfig::ZV_LIBZIP PkgConfig::ZV_PUGIXML PkgConfig::ZV_FREEXL
       PkgConfig::ZV_LIBMDB)
