# The frame's executions are run from the project's queue on the benchmark's
# thread, through flowcore's runtime header; the shared main gives the
# application and the peer rows.
target_link_libraries(pixcore_${name} PRIVATE flowcore_internal orv_bench_main)
# The malloc counter of the allocation rows.
target_include_directories(pixcore_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
# The image pool's count of pixel buffers made.
target_link_libraries(pixcore_${name} PRIVATE pixcore_internal)
