# The layout benchmark shares the tests' graph generator and runs Graphviz's
# dot as its peer when the headers are there.
target_include_directories(bench_layout PRIVATE ${PROJECT_SOURCE_DIR}/tests/layout/fixtures)
if(TARGET PkgConfig::ORV_GVC)
  target_link_libraries(bench_layout PRIVATE PkgConfig::ORV_GVC)
  target_compile_definitions(bench_layout PRIVATE ORV_HAVE_GVC=1)
endif()
