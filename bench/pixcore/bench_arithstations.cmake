# The stations' executions are run from the project's queue on the
# benchmark's thread (flowcore's runtime header); allocations are counted
# with the tests' counter.
target_link_libraries(pixcore_${name} PRIVATE flowcore_internal)
target_include_directories(pixcore_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
