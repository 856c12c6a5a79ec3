# The printout of the postal lists with the ZIP ranges of their labels; it reads
# the chart and list pairs of the presort's postal list editor.
target_sources(zalvort_output PRIVATE postal_list_print.cpp)
target_link_libraries(zalvort_output PUBLIC zalvort_presort)
