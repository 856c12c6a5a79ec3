# The forms' words for rate cells and entry discounts, for every printed line
# that names one.
target_sources(zalvort_prices PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rate_cell_names.cpp)
