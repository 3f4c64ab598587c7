# The system panel is driven by a monitor with known figures, made through
# basecore's private seam.
target_include_directories(${suite} PRIVATE ${PROJECT_SOURCE_DIR}/src/basecore)
target_link_libraries(${suite} PRIVATE Qt5::Test)
