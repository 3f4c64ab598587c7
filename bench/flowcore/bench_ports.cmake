# GStreamer is the peer of the buffer hop; without it the bench runs alone.
target_link_libraries(bench_ports PRIVATE flowcore)
# The malloc counter of the allocation tests counts a warm hop here too.
target_include_directories(bench_ports PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
if(TARGET PkgConfig::ORV_GSTREAMER)
  target_link_libraries(bench_ports PRIVATE PkgConfig::ORV_GSTREAMER)
  target_compile_definitions(bench_ports PRIVATE ORV_HAVE_GSTREAMER=1)
else()
  message(STATUS "GStreamer not found: bench_ports runs without its peer")
endif()
