# The frame's executions are run from the project's queue on the benchmark's
# thread, through flowcore's runtime header.
target_include_directories(pixcore_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/flowcore)
