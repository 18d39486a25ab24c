# Paint effects and transitions of slide shows: the catalogue of codes, the sweep maps, the fills
# and the player that turns one picture into the next.
set(IMAGING_EFFECTS_SOURCES
  catalogue.cpp catalogue.h
  params.h
  sweepmap.cpp sweepmap.h
  fill.cpp fill.h
  pixelmix.cpp pixelmix.h
  player.cpp playerrender.cpp player.h
)
list(TRANSFORM IMAGING_EFFECTS_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/effects/)
# Pixel loops, like the operations: -O3 lets the vectoriser do its job in optimised builds.
set_source_files_properties(${IMAGING_EFFECTS_SOURCES} PROPERTIES
  COMPILE_OPTIONS "$<$<CONFIG:Release,RelWithDebInfo>:-O3>")
list(APPEND IMAGING_SOURCES ${IMAGING_EFFECTS_SOURCES})
