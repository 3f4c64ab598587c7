# The about box names the platform as the Linux layer does; that layer's
# library-file helpers are internal to basecore, so the GUI library takes
# them from the static layer itself.
target_link_libraries(orvellane_gui PRIVATE os)
