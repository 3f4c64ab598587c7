# The receivers against plain Qt sockets, and the allocation counter of the tests.
target_link_libraries(mediacore_bench_receivers PRIVATE Qt5::Network)
target_include_directories(mediacore_bench_receivers PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
