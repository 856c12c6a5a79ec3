zv_library(zalvort_writeback SOURCES write_back.cpp DEPS zalvort_settings platform_tables
               platform_text platform_ui)
