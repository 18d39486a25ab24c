# In-process timings of every image operation on a 12-megapixel picture, through the registry.
# When OpenCV's core and imgproc development files are installed (libopencv-core-dev,
# libopencv-imgproc-dev) the same binary times OpenCV's equivalents beside ours; OpenCV is
# linked into this benchmark only, never into the program.
lumora_bench(imaging_ops_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/imaging_ops_bench.cpp DEPS imaging)
find_path(LUMORA_OPENCV_INCLUDE opencv2/imgproc.hpp PATH_SUFFIXES opencv4)
find_library(LUMORA_OPENCV_CORE opencv_core)
find_library(LUMORA_OPENCV_IMGPROC opencv_imgproc)
if(LUMORA_OPENCV_INCLUDE AND LUMORA_OPENCV_CORE AND LUMORA_OPENCV_IMGPROC)
  target_compile_definitions(imaging_ops_bench PRIVATE LUMORA_BENCH_OPENCV=1)
  target_include_directories(imaging_ops_bench SYSTEM PRIVATE ${LUMORA_OPENCV_INCLUDE})
  target_link_libraries(imaging_ops_bench PRIVATE ${LUMORA_OPENCV_CORE} ${LUMORA_OPENCV_IMGPROC})
endif()
