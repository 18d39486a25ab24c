# Slide show effects frame by frame (effects_frames; bench/effects_xfade.sh sets them beside ffmpeg's
# xfade filter) and the runner window's frame rate while the next picture decodes
# (slideshow_runner_fps, on an X server: bench/slideshow_runner.sh).
add_executable(effects_frames ${CMAKE_CURRENT_SOURCE_DIR}/effects_frames.cpp)
target_link_libraries(effects_frames PRIVATE lumora_build_options imaging)
if(TARGET slideshow_ui)
  add_executable(slideshow_runner_fps ${CMAKE_CURRENT_SOURCE_DIR}/slideshow_runner_fps.cpp)
  target_link_libraries(slideshow_runner_fps PRIVATE lumora_build_options slideshow_ui)
endif()
