target_link_libraries(${suite} PRIVATE Qt5::Test)
target_compile_definitions(${suite} PRIVATE ORV_RUNTIME_GRAPHS="${PROJECT_SOURCE_DIR}/runtime/graphs")
# The program itself runs as a process in the tests.
if(TARGET orvellane)
  add_dependencies(${suite} orvellane)
  target_compile_definitions(${suite} PRIVATE ORV_PROGRAM="$<TARGET_FILE:orvellane>")
endif()
