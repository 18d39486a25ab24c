# Preview steps of the editing dialogs and the drawing of draw mode on a 12-megapixel picture;
# OpenCV's drawing beside ours when its development files are installed (benchmark only).
lumora_bench(editing_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/editing_bench.cpp DEPS imaging)
if(LUMORA_OPENCV_INCLUDE AND LUMORA_OPENCV_CORE AND LUMORA_OPENCV_IMGPROC)
  target_compile_definitions(editing_bench PRIVATE LUMORA_BENCH_OPENCV=1)
  target_include_directories(editing_bench SYSTEM PRIVATE ${LUMORA_OPENCV_INCLUDE})
  target_link_libraries(editing_bench PRIVATE ${LUMORA_OPENCV_CORE} ${LUMORA_OPENCV_IMGPROC})
endif()
