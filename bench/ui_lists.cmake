# List box benchmarks (figures in bench/README.md, "List boxes").
add_executable(bench_ui_lists ${CMAKE_CURRENT_LIST_DIR}/ui_lists.cpp
  ${CMAKE_SOURCE_DIR}/tests/ui/controls/skin_window.cpp)
target_link_libraries(bench_ui_lists PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_ui_test_fixtures vexlo_headless
  vexlo_image benchmark::benchmark)
