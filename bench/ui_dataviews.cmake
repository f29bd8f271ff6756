# Data view benchmarks (figures in bench/README.md, "Tree control").
add_executable(bench_ui_dataviews ${CMAKE_CURRENT_LIST_DIR}/ui_dataviews.cpp
  ${CMAKE_SOURCE_DIR}/tests/ui/controls/skin_window.cpp)
target_link_libraries(bench_ui_dataviews PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_ui_test_fixtures vexlo_headless
  vexlo_image benchmark::benchmark)
