# The pool's allocation counter, through pixcore's internal interface.
target_link_libraries(${suite} PRIVATE pixcore_internal)
