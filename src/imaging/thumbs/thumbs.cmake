# Thumbnails: the shared freedesktop cache, one-picture thumbnailing and the worker pool.
set(_thumbs ${CMAKE_CURRENT_SOURCE_DIR}/thumbs)
list(APPEND IMAGING_SOURCES
  ${_thumbs}/thumbcache.h
  ${_thumbs}/thumbcache.cpp
  ${_thumbs}/exifthumb.h
  ${_thumbs}/exifthumb.cpp
  ${_thumbs}/thumbdepth.h
  ${_thumbs}/thumbdepth.cpp
  ${_thumbs}/thumbnailer.h
  ${_thumbs}/thumbnailer.cpp
  ${_thumbs}/thumbengine.h
  ${_thumbs}/thumbengine.cpp)
# Failure notes of the thumbnail cache carry the program's version in their folder name.
set_source_files_properties(${_thumbs}/thumbcache.cpp PROPERTIES COMPILE_DEFINITIONS
  "LUMORA_VERSION=\"${Lumora4_VERSION}\"")
