# The Qt pieces both programs show: the Ui of a run with a screen, the
# progress picture, the table picker, the window a form model's controls are
# bound to, the help window and the printer setup.
zv_library(zalvort_gui_basics
           SOURCES ${CMAKE_CURRENT_LIST_DIR}/qt_ui.cpp ${CMAKE_CURRENT_LIST_DIR}/progress_view.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/table_picker_view.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/step_view.cpp ${CMAKE_CURRENT_LIST_DIR}/help_window.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/printer_setup.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/default_button.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/screen_colormap.cpp
           DEPS zalvort_list_basics zalvort_forms platform_print_qt platform_ui platform_shell
                Qt6::Widgets
                Qt6::PrintSupport xcb)
