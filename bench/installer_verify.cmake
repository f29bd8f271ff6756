# The wait an installer's signature check adds to the forced road's download, checked while
# the bytes arrive and after them (run bench/installer_verify.sh; figures in
# bench/README.md, section "Installer signatures").
add_executable(bench_installer_verify ${CMAKE_CURRENT_LIST_DIR}/installer_verify_runner.cpp)
target_link_libraries(bench_installer_verify PRIVATE vexlo_client)
