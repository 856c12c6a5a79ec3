zv_library(zalvort_writeback SOURCES write_back.cpp list_write_back.cpp pave_result.cpp
               DEPS zalvort_settings zalvort_input zalvort_presort platform_tables platform_workbooks
               platform_text platform_ui platform_shell)
