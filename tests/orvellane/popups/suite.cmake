# The menu tests wait for a playing project with Qt's test helpers.
target_link_libraries(${suite} PRIVATE Qt5::Test)
