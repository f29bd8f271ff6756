# The skin viewer: start to the gallery's first frame against the updater's popup, and the
# --watch reload of the gallery.
add_executable(bench_skin_view_timing
  ${CMAKE_CURRENT_LIST_DIR}/skin_view_timing.cpp
  ${CMAKE_SOURCE_DIR}/tests/tools/viewer_process.cpp
  ${CMAKE_SOURCE_DIR}/tests/x11/updater_run.cpp)
target_link_libraries(bench_skin_view_timing PRIVATE vexlo_update_service vexlo_skin_view vexlo_headless)
add_dependencies(bench_skin_view_timing vexlo-updater vexlo-skin-view vexlo-gallery)
target_compile_definitions(bench_skin_view_timing PRIVATE
  VEXLO_UPDATER_PATH="$<TARGET_FILE:vexlo-updater>"
  VEXLO_SKIN_VIEW_PATH="$<TARGET_FILE:vexlo-skin-view>"
  VEXLO_GALLERY_ZIP="${CMAKE_BINARY_DIR}/skin/gallery/gallery.zip"
  VEXLO_GALLERY_FOLDER="${CMAKE_BINARY_DIR}/skin/gallery/folder")
