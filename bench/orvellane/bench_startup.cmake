# The start-up benchmark runs the program itself on the bundled demo.
if(TARGET orvellane)
  add_dependencies(bench_startup orvellane)
  target_compile_definitions(bench_startup PRIVATE
    ORV_PROGRAM="$<TARGET_FILE:orvellane>"
    ORV_DEMO_CFG="${PROJECT_SOURCE_DIR}/runtime/graphs/demo.cfg")
endif()
