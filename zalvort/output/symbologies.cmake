# The tag barcode symbologies: both programs print tray and sack tags with them.
zv_library(zalvort_symbologies
           SOURCES ${CMAKE_CURRENT_LIST_DIR}/code128.cpp ${CMAKE_CURRENT_LIST_DIR}/i2of5.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/tag_barcodes.cpp ${CMAKE_CURRENT_LIST_DIR}/tag_face.cpp
           DEPS platform_text)
