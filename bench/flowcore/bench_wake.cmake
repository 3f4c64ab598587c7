# The runtime's private header: the bench queues callables directly.
target_include_directories(bench_wake PRIVATE ${PROJECT_SOURCE_DIR}/src/flowcore)
