# The distribution worker on real files, timed beside vips, ImageMagick and cp by bench/distribute.sh.
add_executable(distribute_run ${CMAKE_CURRENT_SOURCE_DIR}/distribute_run.cpp)
target_link_libraries(distribute_run PRIVATE lumora_build_options distribution)
add_executable(distribute_ui_latency ${CMAKE_CURRENT_SOURCE_DIR}/distribute_ui_latency.cpp)
target_link_libraries(distribute_ui_latency PRIVATE lumora_build_options distribution_ui platform_libzip)
