# The allocation count replaces malloc for a whole program, so it has a
# program of its own; sanitizers bring their own allocator, so it is left out
# of their builds.
if(NOT ORV_SANITIZE)
  add_executable(flowcore_alloc_tests ${CMAKE_CURRENT_SOURCE_DIR}/alloc/test_alloc_hop.cpp)
  orv_target_defaults(flowcore_alloc_tests)
  target_link_libraries(flowcore_alloc_tests PRIVATE flowcore orv_test_main)
  gtest_discover_tests(flowcore_alloc_tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endif()
