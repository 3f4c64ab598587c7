# The program as it runs from a build folder and from an installed prefix.
#
# orv_program: the program, the libraries and plug-ins it loads and its
# runtime folder, nothing else (no test, no benchmark); the README's run
# command builds this. A library the program loads at run time instead of
# linking it (a plug-in named in plugins.cfg) adds itself:
#   orv_program_loads(<target>...)
#
# The registry looks for runtime folders first at <exe folder>/runtime/, so
# every build folder gets bin/runtime, mirroring the repository's runtime
# folder through links, and an install puts the folder at <prefix>/bin/runtime.
include_guard(GLOBAL)

add_custom_target(orv_program)

function(orv_program_loads)
  add_dependencies(orv_program ${ARGN})
endfunction()

set(ORV_RUNTIME_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/runtime)
# Real folders with a link per file, so that what the build makes for the
# runtime (the demo video) stays in the build folder. A file added to or
# removed from the tree reruns the mirror through the glob's check.
file(GLOB_RECURSE ORV_RUNTIME_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/runtime/*)
set(ORV_RUNTIME_STAMP ${CMAKE_BINARY_DIR}/orv_runtime_folder.stamp)
add_custom_command(OUTPUT ${ORV_RUNTIME_STAMP}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/runtime -DTARGET=${ORV_RUNTIME_DIR}
    -P ${PROJECT_SOURCE_DIR}/cmake/orvLinkRuntime.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ORV_RUNTIME_STAMP}
  DEPENDS ${ORV_RUNTIME_FILES} ${PROJECT_SOURCE_DIR}/cmake/orvLinkRuntime.cmake
  COMMENT "Linking the runtime folder's files into ${ORV_RUNTIME_DIR}"
  VERBATIM)
add_custom_target(orv_runtime_folder ALL DEPENDS ${ORV_RUNTIME_STAMP})
orv_program_loads(orv_runtime_folder)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/runtime/ DESTINATION bin/runtime)

# orv_finish_program(): called once every target exists.
function(orv_finish_program)
  if(TARGET orvellane)
    add_dependencies(orvellane orv_runtime_folder)
    orv_program_loads(orvellane)
    # Linked with its final RUNPATH, as the libraries are (OrvLibrary.cmake).
    set_target_properties(orvellane PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS orvellane RUNTIME DESTINATION bin)
  endif()

  # Other projects build against the libraries: find_package(Orvellane)
  # with Orvellane_DIR set to a build folder or to <prefix>/lib/cmake/Orvellane.
  include(CMakePackageConfigHelpers)
  set(config ${PROJECT_SOURCE_DIR}/cmake/OrvellaneConfig.cmake.in)
  export(EXPORT OrvellaneTargets NAMESPACE Orvellane::
    FILE ${CMAKE_BINARY_DIR}/OrvellaneTargets.cmake)
  configure_package_config_file(${config} ${CMAKE_BINARY_DIR}/OrvellaneConfig.cmake
    INSTALL_DESTINATION ${CMAKE_BINARY_DIR} INSTALL_PREFIX ${CMAKE_BINARY_DIR})
  configure_package_config_file(${config} ${CMAKE_BINARY_DIR}/install-config/OrvellaneConfig.cmake
    INSTALL_DESTINATION lib/cmake/Orvellane)
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/OrvellaneConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(EXPORT OrvellaneTargets NAMESPACE Orvellane:: DESTINATION lib/cmake/Orvellane)
  install(FILES ${CMAKE_BINARY_DIR}/install-config/OrvellaneConfig.cmake
    ${CMAKE_BINARY_DIR}/OrvellaneConfigVersion.cmake DESTINATION lib/cmake/Orvellane)
endfunction()
