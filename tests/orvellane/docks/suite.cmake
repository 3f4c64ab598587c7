# The system panel is driven by a monitor with known figures, made through
# basecore's internal interface.
target_link_libraries(${suite} PRIVATE basecore_internal os)
target_link_libraries(${suite} PRIVATE Qt5::Test)
