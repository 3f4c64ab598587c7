# The system panel is driven by a monitor with known figures, made through
# basecore's internal interface.
target_link_libraries(${suite} PRIVATE basecore_internal)
target_include_directories(${suite} PRIVATE
  $<TARGET_PROPERTY:os,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(${suite} PRIVATE Qt5::Test)
