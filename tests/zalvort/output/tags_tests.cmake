zv_test(zalvort_tags_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tags_test.cpp
  DEPS zalvort_output zalvort_presort zalvort_frame platform_print platform_ui)
if(TARGET platform_print_qt)
  # Prints the tags to PDF and reads them back with zbarimg (zbar-tools).
  zv_test(zalvort_tag_scan_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tag_scan_test.cpp
    DEPS zalvort_output zalvort_presort zalvort_frame zalvort_settings platform_print_qt
         platform_ui Qt6::Widgets Qt6::PrintSupport)
endif()
zv_test(zalvort_qual_report_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/qual_report_test.cpp
  DEPS zalvort_output zalvort_presort zalvort_frame platform_print platform_ui)
