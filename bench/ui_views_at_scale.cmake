# Views at scale, side by side (figures in bench/README.md, "Views at scale").
add_executable(bench_ui_views_at_scale ${CMAKE_CURRENT_LIST_DIR}/ui_views_at_scale.cpp
  ${CMAKE_SOURCE_DIR}/tests/ui/controls/skin_window.cpp)
target_link_libraries(bench_ui_views_at_scale PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_ui_test_fixtures
  vexlo_headless vexlo_image benchmark::benchmark)
