# The station's executions run from the project's queue on the benchmark's
# thread, through flowcore's runtime header and the image benches' world;
# the allocation row counts through the tests' malloc counter.
target_link_libraries(kvarscope_${name} PRIVATE flowcore_internal)
target_include_directories(kvarscope_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/pixcore
  ${PROJECT_SOURCE_DIR}/tests/common)
target_link_libraries(kvarscope_${name} PRIVATE Qt5::Widgets)
