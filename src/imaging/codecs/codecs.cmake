# The codec registry: one backend per file, listed into the imaging target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MAGICKPP REQUIRED IMPORTED_TARGET Magick++-6.Q16)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(FFMPEG_DECODE REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)

set(_codecs ${CMAKE_CURRENT_SOURCE_DIR}/codecs)
list(APPEND IMAGING_SOURCES
  ${_codecs}/codecs.h
  ${_codecs}/codec.h
  ${_codecs}/codecs.cpp
  ${_codecs}/formats.cpp
  ${_codecs}/depth.cpp
  ${_codecs}/exif.h
  ${_codecs}/exif.cpp
  ${_codecs}/bytereader.h
  ${_codecs}/jpegcodec.cpp
  ${_codecs}/qtcodec.cpp
  ${_codecs}/magickcodec.cpp
  ${_codecs}/ffmpegcodec.cpp
  ${_codecs}/epscodec.cpp
  ${_codecs}/anicodec.cpp
  ${_codecs}/clpcodec.cpp
  ${_codecs}/cutcodec.cpp
  ${_codecs}/gemimgcodec.cpp
  ${_codecs}/mspcodec.cpp
  ${_codecs}/macpaintcodec.cpp
  ${_codecs}/wpgwriter.cpp
  ${_codecs}/iffwriter.cpp
  ${_codecs}/wmfwriter.cpp)
list(APPEND IMAGING_PRIVATE_LIBS PkgConfig::MAGICKPP PkgConfig::LIBJPEG PkgConfig::LIBTIFF PkgConfig::FFMPEG_DECODE)
