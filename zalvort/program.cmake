# The start and wiring of a run, shared by the program, its Qt module and the
# tests and benchmarks that run the program's own parts.
zv_library(zalvort_program SOURCES ${CMAKE_CURRENT_LIST_DIR}/wiring.cpp
           DEPS zalvort_output zalvort_statement zalvort_prices zalvort_writeback zalvort_presort zalvort_input
                zalvort_setup zalvort_frame zalvort_settings platform_shell platform_ui)
