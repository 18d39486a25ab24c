# In-process timings of decoding and encoding a 12-megapixel picture through the codec registry.
lumora_bench(imaging_io_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/imaging_io_bench.cpp DEPS imaging)
