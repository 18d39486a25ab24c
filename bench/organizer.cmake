# Organizer printing: a photo album of a folder into a PDF, and the window's latency meanwhile
# (run by bench/organizer_print.sh).
if(TARGET lumora_organizer_print_ui)
  add_executable(organizer_print_latency organizer_print_latency.cpp)
  target_link_libraries(organizer_print_latency PRIVATE lumora_build_options lumora_organizer_print_ui)
endif()
