# Message recordings: the progress dialog of a scan and the index entries'
# zlib blocks.
find_package(ZLIB REQUIRED)
target_link_libraries(basecore PRIVATE Qt5::Widgets ZLIB::ZLIB)
