# Writing one undo version of a 12-megapixel photograph: time and size per version.
lumora_bench(versions_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/versions_bench.cpp DEPS imaging)
