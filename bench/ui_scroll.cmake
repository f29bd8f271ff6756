# Scrolling benchmarks (figures in bench/README.md, "Scrolling").
add_executable(bench_ui_scroll ${CMAKE_CURRENT_LIST_DIR}/ui_scroll.cpp
  ${CMAKE_SOURCE_DIR}/tests/ui/controls/skin_window.cpp)
target_link_libraries(bench_ui_scroll PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_ui_test_fixtures vexlo_headless
  vexlo_image benchmark::benchmark)
