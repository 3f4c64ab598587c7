# The allocation count replaces malloc for a whole program: the group hop
# check has a program of its own, left out of sanitizer builds, which bring
# their own allocator.
if(NOT ORV_SANITIZE)
  add_executable(flowcore_groups_alloc_tests ${CMAKE_CURRENT_SOURCE_DIR}/groups/alloc/test_group_alloc.cpp)
  orv_target_defaults(flowcore_groups_alloc_tests)
  orv_use_own_internals(flowcore_groups_alloc_tests flowcore)
  target_include_directories(flowcore_groups_alloc_tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/groups)
  target_link_libraries(flowcore_groups_alloc_tests PRIVATE flowcore orv_test_main)
  gtest_discover_tests(flowcore_groups_alloc_tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endif()
