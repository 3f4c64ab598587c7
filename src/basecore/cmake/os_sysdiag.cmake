# Process figures and device notifications of the system monitor and the
# device list. Whole archive, so that the device monitor the program uses is
# part of basecore even though basecore itself does not call it.
target_link_libraries(basecore PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,os>)
