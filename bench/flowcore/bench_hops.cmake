# The runtime's private header, and GStreamer as the peer of the station
# path; without it the figures run alone.
target_include_directories(bench_hops PRIVATE ${PROJECT_SOURCE_DIR}/src/flowcore)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(ORV_GSTREAMER QUIET IMPORTED_TARGET gstreamer-1.0)
endif()
if(ORV_GSTREAMER_FOUND)
  target_link_libraries(bench_hops PRIVATE PkgConfig::ORV_GSTREAMER)
  target_compile_definitions(bench_hops PRIVATE ORV_HAVE_GSTREAMER=1)
endif()
