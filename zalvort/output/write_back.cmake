zv_library(zalvort_writeback SOURCES write_back.cpp DEPS zalvort_settings zalvort_presort platform_tables
               platform_text platform_ui)
