zv_test(zalvort_symbologies_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/code128_test.cpp ${CMAKE_CURRENT_LIST_DIR}/i2of5_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/tag_barcodes_test.cpp
        DEPS zalvort_symbologies zint)
