# The layout interface is measured against Graphviz's dot placing the same
# graph; our cycle removal comes from the layout engine itself.
target_link_libraries(bench_arrangecore PRIVATE layout)
if(TARGET PkgConfig::ORV_GVC)
  target_link_libraries(bench_arrangecore PRIVATE PkgConfig::ORV_GVC)
  target_compile_definitions(bench_arrangecore PRIVATE ORV_HAVE_GVC=1)
endif()
