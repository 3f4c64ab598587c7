# The raw player runs in a player station, which asks the main window for
# its actions.
target_link_libraries(mediacore_bench_recording PRIVATE Qt5::Widgets)
target_include_directories(mediacore_bench_recording PRIVATE ${PROJECT_SOURCE_DIR}/bench/pixcore)
