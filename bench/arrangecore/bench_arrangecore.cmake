# The layout interface is measured against Graphviz's dot placing the same
# graph; our cycle removal comes from the layout engine itself.
target_link_libraries(bench_arrangecore PRIVATE layout)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(ORV_ARRANGE_GVC QUIET IMPORTED_TARGET libgvc)
endif()
if(ORV_ARRANGE_GVC_FOUND)
  target_link_libraries(bench_arrangecore PRIVATE PkgConfig::ORV_ARRANGE_GVC)
  target_compile_definitions(bench_arrangecore PRIVATE ORV_HAVE_GVC=1)
endif()
