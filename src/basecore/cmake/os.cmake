# The Linux stand-ins for the operating-system services (library files, ...).
target_link_libraries(basecore PRIVATE orv_os)
