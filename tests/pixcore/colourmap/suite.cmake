# False colour and Bayer demosaicing: functors called directly and stations
# driven in a project that is not started (flowcore's internal interface).
target_link_libraries(${suite} PRIVATE flowcore_internal Qt5::Concurrent)
