# The box filter spreads its strips over Qt's global thread pool.
target_link_libraries(pixcore PRIVATE Qt5::Concurrent)
