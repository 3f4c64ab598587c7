# The runtime's private header, and GStreamer as the peer of the stamp hop;
# without it the per-stamp figure runs alone.
orv_use_own_internals(bench_runtime flowcore)
if(TARGET PkgConfig::ORV_GSTREAMER)
  target_link_libraries(bench_runtime PRIVATE PkgConfig::ORV_GSTREAMER)
  target_compile_definitions(bench_runtime PRIVATE ORV_HAVE_GSTREAMER=1)
endif()
