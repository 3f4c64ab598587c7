# The frame's executions are run from the project's queue on the benchmark's
# thread, through flowcore's runtime header.
target_link_libraries(pixcore_${name} PRIVATE flowcore_internal)
