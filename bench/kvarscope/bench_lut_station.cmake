# The station runs in a project whose executions the benchmark runs on its
# own thread.
target_include_directories(kvarscope_bench_lut_station PRIVATE ${PROJECT_SOURCE_DIR}/bench/pixcore
  ${PROJECT_SOURCE_DIR}/tests/common)
target_link_libraries(kvarscope_bench_lut_station PRIVATE flowcore_internal)
