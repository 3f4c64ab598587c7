# The tests read the process figures of platform/os that basecore carries and
# drive the system monitor through its private part.
target_include_directories(basecore_tests PRIVATE ${PROJECT_SOURCE_DIR}/platform/os/include ${PROJECT_SOURCE_DIR}/src/basecore)
