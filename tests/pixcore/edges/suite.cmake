# Station tests drive a project that is not started: its queued executions
# run on the test's thread, through flowcore's internal interface.
target_link_libraries(${suite} PRIVATE flowcore_internal)
