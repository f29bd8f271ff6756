# The value and animation controls on the window's thread (figures in bench/README.md,
# "Value and animation controls").
add_executable(bench_ui_values ${CMAKE_CURRENT_LIST_DIR}/ui_values.cpp)
target_link_libraries(bench_ui_values PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_headless benchmark::benchmark)
add_dependencies(bench_ui_values vexlo-gallery)
target_compile_definitions(bench_ui_values PRIVATE VEXLO_GALLERY_ZIP="${CMAKE_BINARY_DIR}/skin/gallery/gallery.zip")
