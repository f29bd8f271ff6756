# Script host benchmarks (figures in bench/README.md, "Skin scripts").
add_executable(bench_ui_script_calls ${CMAKE_CURRENT_LIST_DIR}/ui_script_calls.cpp
  ${CMAKE_SOURCE_DIR}/tests/ui/controls/skin_window.cpp)
target_link_libraries(bench_ui_script_calls PRIVATE vexlo_ui_script vexlo_ui_controls vexlo_ui_core
  vexlo_ui_test_fixtures vexlo_headless vexlo_image benchmark::benchmark)
