# Writes DNG files with embedded previews for bench/modern.sh (camera RAW cannot be made otherwise).
if(TARGET imaging)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BENCH_LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)
  add_executable(makedng makedng.cpp ${PROJECT_SOURCE_DIR}/tests/imaging/codecs/dngwriter.cpp)
  target_include_directories(makedng PRIVATE ${PROJECT_SOURCE_DIR}/tests/imaging/codecs)
  target_link_libraries(makedng PRIVATE lumora_build_options imaging PkgConfig::BENCH_LIBTIFF)
endif()
