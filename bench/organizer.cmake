# The organizer with 100 lists of 200 entries: loaded and shown, saved; Add All of 3,000 files.
if(TARGET lumora_organizer_ui)
  lumora_bench(organizer_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/organizer_bench.cpp DEPS lumora_organizer_ui)
endif()

# Organizer printing: a photo album of a folder into a PDF, and the window's latency meanwhile
# (run by bench/organizer_print.sh).
if(TARGET lumora_organizer_print_ui)
  add_executable(organizer_print_latency organizer_print_latency.cpp)
  target_link_libraries(organizer_print_latency PRIVATE lumora_build_options lumora_organizer_print_ui)
endif()
