# The organizer with 100 lists of 200 entries: loaded and shown, saved; Add All of 3,000 files.
if(TARGET lumora_organizer_ui)
  lumora_bench(organizer_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/organizer_bench.cpp DEPS lumora_organizer_ui)
endif()
