# The layout benchmark shares the tests' graph generator and runs Graphviz's
# dot as its peer when the headers are there.
target_include_directories(bench_layout PRIVATE ${PROJECT_SOURCE_DIR}/tests/layout/fixtures)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(ORV_GVC QUIET IMPORTED_TARGET libgvc)
endif()
if(ORV_GVC_FOUND)
  target_link_libraries(bench_layout PRIVATE PkgConfig::ORV_GVC)
  target_compile_definitions(bench_layout PRIVATE ORV_HAVE_GVC=1)
endif()
