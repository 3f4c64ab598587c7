# The batch runs in a project whose executions the benchmark runs on its own
# thread, with its dialog and actions offscreen; the peer is the ffmpeg tool.
target_link_libraries(kvarscope_${name} PRIVATE flowcore_internal mediacore viewcore Qt5::Widgets)
target_include_directories(kvarscope_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/pixcore)
find_program(ORV_FFMPEG_TOOL ffmpeg REQUIRED)
target_compile_definitions(kvarscope_${name} PRIVATE ORV_FFMPEG_TOOL="${ORV_FFMPEG_TOOL}")
