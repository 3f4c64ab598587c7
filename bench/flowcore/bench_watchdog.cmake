# The runtime's private header: the bench drives the workers directly.
target_include_directories(bench_watchdog PRIVATE ${PROJECT_SOURCE_DIR}/src/flowcore)
