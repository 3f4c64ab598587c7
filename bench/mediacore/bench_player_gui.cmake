# The player controls on a main window: widgets.
target_link_libraries(mediacore_bench_player_gui PRIVATE viewcore Qt5::Widgets)
