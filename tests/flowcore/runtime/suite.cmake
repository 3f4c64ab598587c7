# The fault-state test asks the os layer itself whether a thread is covered.
target_link_libraries(${suite} PRIVATE os ${CMAKE_DL_LIBS})
