target_link_libraries(bench_ports PRIVATE flowcore)
# The malloc counter of the allocation tests counts a warm hop here too.
target_include_directories(bench_ports PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
