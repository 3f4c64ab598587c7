# Integral images, proximity measures and data exchange: stations driven in
# a project that is not started (flowcore's internal interface).
target_link_libraries(${suite} PRIVATE flowcore_internal)
