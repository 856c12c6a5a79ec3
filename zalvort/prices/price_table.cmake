# rates.dat: the line reader every statement and report prices from, and the
# pages that edit it, held as data.
target_sources(zalvort_prices PRIVATE ${CMAKE_CURRENT_LIST_DIR}/price_table.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/price_pages.cpp)
