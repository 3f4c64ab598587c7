# The tests read the process figures and run the device monitor of
# platform/os, and drive the system monitor through its private part.
target_include_directories(basecore_tests PRIVATE ${PROJECT_SOURCE_DIR}/platform/os/include ${PROJECT_SOURCE_DIR}/src/basecore)
target_link_libraries(basecore_tests PRIVATE orv_os)
