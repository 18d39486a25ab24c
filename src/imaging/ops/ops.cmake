# Image operations: one kernel (or small family) per file, the region helpers, the band pool
# and the registry of descriptors that the command line, the tests and the menus read.
set(IMAGING_OPS_SOURCES
  bandpool.cpp
  pixels.cpp
  region.cpp
  flip.cpp
  rotate.cpp
  resize.cpp
  colour.cpp
  colorres.cpp
  effects.cpp
  average.cpp
  median.cpp
  oilify.cpp
  spatial.cpp
  registry.cpp
)
list(TRANSFORM IMAGING_OPS_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ops/)
# The kernels are plain loops written for the vectoriser; -O3 lets it do that job in optimised
# builds. Debug and sanitizer builds keep their own flags so that stepping and reports stay exact.
set_source_files_properties(${IMAGING_OPS_SOURCES} PROPERTIES
  COMPILE_OPTIONS "$<$<CONFIG:Release,RelWithDebInfo>:-O3>")
list(APPEND IMAGING_SOURCES ${IMAGING_OPS_SOURCES})
