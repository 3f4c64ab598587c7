# The program's start-up (device monitor, priority, termination signals) and
# the about box (platform name) use the Linux layer, and so do their tests.
target_link_libraries(orvellane_gui PUBLIC os)
