# The cache handler asks the main window for its switch; the station flow
# runs a project's executions on the benchmark's thread; the copies are
# told remote through the file cache's seam.
target_link_libraries(mediacore_bench_cache PRIVATE Qt5::Widgets flowcore_internal os)
target_include_directories(mediacore_bench_cache PRIVATE ${PROJECT_SOURCE_DIR}/bench/pixcore)
