# Station tests drive a project that is not started; its runtime, which runs
# queued executions on the test's thread, is reached through flowcore's
# private headers.
target_link_libraries(${suite} PRIVATE flowcore)
target_include_directories(${suite} PRIVATE ${PROJECT_SOURCE_DIR}/src/flowcore)
