# The pieces of list opening that both programs use: the type of a text list
# from its first line and its field count, the majority rule of the value
# guess, the table and sheet picker, the opening of workbooks and databases,
# the record browsing of the field identification dialogs, the one pass over a
# field's values before it is filled and the drawings of the progress picture.
# Nothing here reads zalvort's settings.
zv_library(zalvort_list_basics
           SOURCES ${CMAKE_CURRENT_LIST_DIR}/ascii_format.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/column_values.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/majority_of_three.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/overwrite_question.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/progress_picture.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/record_pager.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/table_picker.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/workbook_source.cpp
           DEPS platform_tables platform_workbooks platform_ui platform_text)
