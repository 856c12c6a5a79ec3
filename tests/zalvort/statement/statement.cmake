zv_test(zalvort_statement_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/statement_lines_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/statement_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/periodicals_statement_test.cpp
  DEPS zalvort_statement zalvort_session platform_print platform_ui)
zv_test(zalvort_statement_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/statement_pages_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/statement_fit_test.cpp
  DEPS zalvort_statement zalvort_session platform_print platform_ui)
if(TARGET platform_print_qt)
  zv_test(zalvort_statement_pdf_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/statement_pdf_test.cpp
    DEPS zalvort_statement zalvort_session platform_print_qt platform_ui Qt6::Gui)
endif()
zv_test(zalvort_form_drawing_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/form_drawing_test.cpp
  DEPS zalvort_statement platform_print)
