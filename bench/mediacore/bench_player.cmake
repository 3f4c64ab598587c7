# The player station in a started project: widgets for the main window it
# asks for its actions, and the allocation counter of the tests.
target_link_libraries(mediacore_bench_player PRIVATE Qt5::Widgets)
target_include_directories(mediacore_bench_player PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
