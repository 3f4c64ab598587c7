target_link_libraries(${suite} PRIVATE Qt5::Test)
# The shipped configuration is read as it stands in the source tree.
target_compile_definitions(${suite} PRIVATE ORV_RUNTIME_CONFIG="${PROJECT_SOURCE_DIR}/runtime/config")
