# A window of many live controls: the hover change and deleting them all (figures in
# bench/README.md, "Windows of many controls").
add_executable(bench_ui_core_scale ${CMAKE_CURRENT_LIST_DIR}/ui_core_scale.cpp
  ${CMAKE_SOURCE_DIR}/tests/ui/controls/skin_window.cpp)
target_link_libraries(bench_ui_core_scale PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_ui_test_fixtures
  vexlo_headless vexlo_image benchmark::benchmark)
