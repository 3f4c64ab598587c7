# Plug-in libraries loaded by the registry tests, and the helper that loads
# basecore after taking one of its event types.
set(ORV_TEST_PLUGIN_DIR ${CMAKE_BINARY_DIR}/testplugins)
set(ORV_TEST_PLUGINS orvplugbase orvplugtop orvplugextra orvplugdisabled orvplugsecond)
foreach(plugin ${ORV_TEST_PLUGINS})
  add_library(${plugin} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/plugins/testPlugin.cc)
  orv_target_defaults(${plugin})
  target_compile_definitions(${plugin} PRIVATE ORV_PLUGIN_NAME="${plugin}")
  set_target_properties(${plugin} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ORV_TEST_PLUGIN_DIR})
  add_dependencies(basecore_tests ${plugin})
endforeach()
# A versioned file name: the registry reads the version from it.
set_target_properties(orvplugbase PROPERTIES VERSION 2.5.1 SOVERSION 2)

add_executable(event_clash_helper ${CMAKE_CURRENT_SOURCE_DIR}/plugins/eventClashHelper.cc)
orv_target_defaults(event_clash_helper)
target_link_libraries(event_clash_helper PRIVATE Qt5::Core ${CMAKE_DL_LIBS})
add_dependencies(basecore_tests event_clash_helper)

target_compile_definitions(basecore_tests PRIVATE
  ORV_TEST_PLUGIN_DIR="${ORV_TEST_PLUGIN_DIR}"
  ORV_EVENT_CLASH_HELPER="$<TARGET_FILE:event_clash_helper>"
  ORV_BASECORE_FILE="$<TARGET_FILE:basecore>")
