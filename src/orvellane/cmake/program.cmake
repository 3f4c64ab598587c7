# The program's start-up uses the Linux layer inside basecore (device
# monitor, priority, termination signals).
target_include_directories(orvellane_gui PUBLIC $<TARGET_PROPERTY:os,INTERFACE_INCLUDE_DIRECTORIES>)
