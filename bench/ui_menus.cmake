# Opening a skin menu on the window's thread (figures in bench/README.md, "Menus").
add_executable(bench_ui_menus ${CMAKE_CURRENT_LIST_DIR}/ui_menus.cpp)
target_link_libraries(bench_ui_menus PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_ui_test_fixtures vexlo_headless
                      benchmark::benchmark)
