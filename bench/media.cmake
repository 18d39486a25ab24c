# Saving a piece of a video as one process, timed beside the ffmpeg command by bench/media_convert.sh.
if(TARGET platform_ffmpeg)
  add_executable(media_convert ${CMAKE_CURRENT_SOURCE_DIR}/media_convert.cpp)
  target_link_libraries(media_convert PRIVATE lumora_build_options platform_ffmpeg)
endif()
