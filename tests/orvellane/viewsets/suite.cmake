target_link_libraries(${suite} PRIVATE Qt5::Test)
