# The codec registry: one backend per file, listed into the imaging target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MAGICKPP REQUIRED IMPORTED_TARGET Magick++-6.Q16)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(ZLIB_PC REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LIBHEIF REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(LIBJXL REQUIRED IMPORTED_TARGET libjxl libjxl_threads)
pkg_check_modules(LIBRAW REQUIRED IMPORTED_TARGET libraw_r)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET exiv2)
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
  ${_codecs}/pngcodec.cpp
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
  ${_codecs}/wmfwriter.cpp
  ${_codecs}/heifcodec.cpp
  ${_codecs}/jxlcodec.cpp
  ${_codecs}/rawcodec.cpp
  ${_codecs}/metadata.h
  ${_codecs}/metadata.cpp)
list(APPEND IMAGING_SOURCES ${_codecs}/ffmpegmodule.h)
list(APPEND IMAGING_PRIVATE_LIBS lumora_base PkgConfig::MAGICKPP PkgConfig::LIBJPEG PkgConfig::LIBPNG PkgConfig::ZLIB_PC PkgConfig::LIBTIFF
  PkgConfig::LIBHEIF PkgConfig::LIBJXL PkgConfig::LIBRAW PkgConfig::EXIV2)

# FFmpeg's libraries cost a twentieth of a second at every start, so its decoders live in a
# module loaded on the first FLC or IFF picture. It is built into the program folder, where the
# loader looks first; the build folder is the fallback for tests.
add_library(lumora_ffmpeg MODULE ${_codecs}/ffmpegdecoder.cpp ${_codecs}/ffmpegmodule.h)
target_include_directories(lumora_ffmpeg PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(lumora_ffmpeg PRIVATE lumora_build_options Qt6::Gui PkgConfig::FFMPEG_DECODE)
set_target_properties(lumora_ffmpeg PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${LUMORA_PROGRAM_DIR}
  CXX_VISIBILITY_PRESET hidden)
# Whatever links the imaging library gets the module built with it.
cmake_language(DEFER CALL add_dependencies imaging lumora_ffmpeg)
