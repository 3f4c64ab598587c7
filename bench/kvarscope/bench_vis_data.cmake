# The frames run from the project's queue on the benchmark's thread, through
# flowcore's runtime header; the station stands in a widget application.
# The allocation counts come from the tests' malloc counter.
target_include_directories(kvarscope_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/pixcore
  ${PROJECT_SOURCE_DIR}/tests/common)
target_link_libraries(kvarscope_${name} PRIVATE flowcore_internal Qt5::Widgets)
