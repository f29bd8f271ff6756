# The report view with 100,000 rows (figures in bench/README.md, "Report view").
add_executable(bench_ui_report_view ${CMAKE_CURRENT_LIST_DIR}/ui_report_view.cpp
  ${CMAKE_SOURCE_DIR}/tests/ui/controls/skin_window.cpp)
target_link_libraries(bench_ui_report_view PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_ui_test_fixtures
  vexlo_headless vexlo_image benchmark::benchmark)
