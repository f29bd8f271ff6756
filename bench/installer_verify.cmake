# The cost of verifying an installer's signature against the download that precedes it
# (run bench/installer_verify.sh; figures in bench/README.md, section "Installer signatures").
add_executable(bench_installer_verify ${CMAKE_CURRENT_LIST_DIR}/installer_verify_runner.cpp)
target_link_libraries(bench_installer_verify PRIVATE vexlo_client)
