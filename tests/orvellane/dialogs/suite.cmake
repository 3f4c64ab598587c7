# Clicks, double clicks and wheel steps are simulated with Qt's test library.
target_link_libraries(${suite} PRIVATE Qt5::Test)
