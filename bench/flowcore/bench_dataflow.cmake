# The runtime's private header, the malloc counter, and GStreamer as the
# peer of the queued hops (without it the bench runs alone).
orv_use_own_internals(bench_dataflow flowcore)
target_include_directories(bench_dataflow PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
if(TARGET PkgConfig::ORV_GSTREAMER)
  target_link_libraries(bench_dataflow PRIVATE PkgConfig::ORV_GSTREAMER)
  target_compile_definitions(bench_dataflow PRIVATE ORV_HAVE_GSTREAMER=1)
else()
  message(STATUS "GStreamer not found: bench_dataflow runs without its peer")
endif()
