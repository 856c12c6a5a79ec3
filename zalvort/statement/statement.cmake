# The postage statement: statement lines, their printing, the run and page 1;
# the page sections plug into the table of statement_sections.cpp.
target_sources(zalvort_statement PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/statement_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statement_printing.cpp ${CMAKE_CURRENT_LIST_DIR}/statement_page_one.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statement.cpp ${CMAKE_CURRENT_LIST_DIR}/statement_sections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statement_pages.cpp ${CMAKE_CURRENT_LIST_DIR}/statement_page_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unpriced_pieces.cpp)
