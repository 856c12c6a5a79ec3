# The controls of a dialog's form model and the one validate-until-valid loop:
# both programs' dialogs are built on them.
zv_library(zalvort_forms SOURCES ${CMAKE_CURRENT_LIST_DIR}/form_loop.cpp
           DEPS platform_ui platform_text)
