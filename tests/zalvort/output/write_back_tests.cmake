zv_test(zalvort_write_back_test SOURCES write_back_test.cpp DEPS zalvort_writeback zalvort_input platform_ui)
zv_test(zalvort_list_write_back_test SOURCES list_write_back_test.cpp
        DEPS zalvort_writeback platform_workbooks platform_ui)
set(ZV_SHARED_DIR "${PROJECT_SOURCE_DIR}/../shared" CACHE PATH "The shared folder beside the project")
target_compile_definitions(zalvort_list_write_back_test PRIVATE ZV_SHARED_DIR="${ZV_SHARED_DIR}")
zv_test(zalvort_pave_result_test SOURCES pave_result_test.cpp DEPS zalvort_writeback platform_ui)
zv_test(zalvort_write_back_road_test SOURCES write_back_road_test.cpp
        DEPS zalvort_writeback zalvort_input zalvort_presort platform_ui)
