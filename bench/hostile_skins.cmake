# Hostile skin packages for bench/hostile_skins.sh (figures in bench/README.md, section
# "Hostile skins").
add_executable(bench_hostile_skin_packages ${CMAKE_CURRENT_LIST_DIR}/hostile_skins.cpp)
target_link_libraries(bench_hostile_skin_packages PRIVATE vexlo_skin_view vexlo_image)
