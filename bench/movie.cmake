# The movie control's painting path (figures in bench/README.md, "Movie").
if(TARGET vexlo_movie_gst AND TARGET vexlo_movie_clip)
  add_executable(bench_movie_painting ${CMAKE_CURRENT_LIST_DIR}/movie_painting.cpp
    ${CMAKE_SOURCE_DIR}/tests/ui/controls/skin_window.cpp)
  target_link_libraries(bench_movie_painting PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_ui_test_fixtures
    vexlo_headless vexlo_image)
  add_dependencies(bench_movie_painting vexlo_movie_gst vexlo_movie_clip)
  target_compile_definitions(bench_movie_painting PRIVATE
    VEXLO_MOVIE_MODULE="$<TARGET_FILE:vexlo_movie_gst>" VEXLO_MOVIE_CLIP="${VEXLO_MOVIE_CLIP}")
endif()

# How long setting a skin's movie holds up the window's thread (figures in bench/README.md,
# "Movie"): a missing file, the clip, a source that never answers.
if(TARGET vexlo_movie_gst AND TARGET vexlo_movie_clip)
  add_executable(bench_movie_open ${CMAKE_CURRENT_LIST_DIR}/movie_open.cpp
    ${CMAKE_SOURCE_DIR}/tests/ui/controls/skin_window.cpp)
  target_link_libraries(bench_movie_open PRIVATE vexlo_ui_controls vexlo_ui_core vexlo_ui_test_fixtures
    vexlo_headless vexlo_image)
  add_dependencies(bench_movie_open vexlo_movie_gst vexlo_movie_clip)
  target_compile_definitions(bench_movie_open PRIVATE
    VEXLO_MOVIE_MODULE="$<TARGET_FILE:vexlo_movie_gst>" VEXLO_MOVIE_CLIP="${VEXLO_MOVIE_CLIP}")
endif()
