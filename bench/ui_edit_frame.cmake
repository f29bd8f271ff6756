# Text fields from a typed character to the presented frame (figures in bench/README.md,
# "Text field").
add_executable(bench_ui_edit_frame ${CMAKE_CURRENT_LIST_DIR}/ui_edit_frame.cpp)
target_link_libraries(bench_ui_edit_frame PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_ui_test_fixtures vexlo_headless
  vexlo_image benchmark::benchmark)
