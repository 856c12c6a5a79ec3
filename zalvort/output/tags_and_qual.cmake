# The tray and sack tags and the price qualification report with the USPS
# reports that follow it.
target_sources(zalvort_output PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tags.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/qual_report.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/session_rates.cpp)
target_link_libraries(zalvort_output PUBLIC zalvort_symbologies zalvort_prices)
