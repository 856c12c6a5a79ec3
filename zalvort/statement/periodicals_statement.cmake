# The Periodicals page section of the postage statement: its computation and
# its pages after page 1.
target_sources(zalvort_statement PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/periodicals_statement.cpp ${CMAKE_CURRENT_LIST_DIR}/periodicals_pages.cpp)
