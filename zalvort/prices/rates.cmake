# The rate methods and content identifiers every statement, report and tag asks.
target_sources(zalvort_prices PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rate_methods.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/content_identifiers.cpp)
target_link_libraries(zalvort_prices PUBLIC zalvort_presort)
