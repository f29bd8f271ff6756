# Hosted windows: moving a layered window that holds a child window (figures in
# bench/README.md, "Hosted windows").
add_executable(bench_hosted_move
  ${CMAKE_CURRENT_LIST_DIR}/hosted_move.cpp
  ${CMAKE_SOURCE_DIR}/tests/x11/xvfb_server.cpp)
target_link_libraries(bench_hosted_move PRIVATE vexlo_x11 vexlo_headless benchmark::benchmark)
