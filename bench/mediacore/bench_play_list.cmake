# The sequence reader shows a progress dialog: widgets.
target_link_libraries(mediacore_bench_play_list PRIVATE Qt5::Widgets)
