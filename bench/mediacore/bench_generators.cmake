# The station cycle's allocations are counted with the tests' counter.
target_include_directories(mediacore_bench_generators PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
