# Text field benchmarks (figures in bench/README.md, "Text field").
add_executable(bench_ui_edit ${CMAKE_CURRENT_LIST_DIR}/ui_edit.cpp)
target_link_libraries(bench_ui_edit PRIVATE vexlo_ui_controls vexlo_ui_core benchmark::benchmark)
