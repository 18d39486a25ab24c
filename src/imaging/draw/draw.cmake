# Drawing into pictures: the pen objects of draw mode, 3-D styled text and the built-in shapes.
set(IMAGING_DRAW_SOURCES
  canvas.cpp canvas.h
  objects.cpp objects.h
  text3d.cpp text3d.h
  shapes.cpp shapes.h
)
list(TRANSFORM IMAGING_DRAW_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/draw/)
list(APPEND IMAGING_SOURCES ${IMAGING_DRAW_SOURCES})
