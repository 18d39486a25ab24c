# The event-loop latency of the thumbnails tab during a browse (run by bench/thumbs.sh).
if(TARGET media_ui)
  add_executable(thumbs_ui_latency thumbs_ui_latency.cpp)
  target_link_libraries(thumbs_ui_latency PRIVATE lumora_build_options media_ui)
endif()
