# The frames run from the project's queue on the benchmark's thread, through
# flowcore's runtime header; the station stands in a widget application.
target_include_directories(kvarscope_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/pixcore)
target_link_libraries(kvarscope_${name} PRIVATE flowcore_internal Qt5::Widgets)
