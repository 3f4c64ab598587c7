# Internal interfaces: what a library of ours lets its neighbours and its
# tests use of its internals, on purpose and under that name.
#
# orv_add_internal_interface(<lib> <dir>)
#   The headers of <dir> become <lib>'s internal interface, reached as
#   <lib>/internal/<header>.h by <lib> itself and by the targets that link
#   Orvellane::<lib>_internal; they are installed under include/<lib>/internal.
#   What they declare is exported by <lib> for those users (the export check
#   lists it as internal); it is not the public API and follows the library.
#
# orv_use_own_internals(<target> <lib>)
#   A test or benchmark of <lib> (a folder under tests/<lib> or bench/<lib>)
#   sees the headers of the library's own sources, together with the
#   internal interfaces the library itself uses. Another library's sources
#   stay out of reach: tests/shape checks it for every compilation.

function(orv_add_internal_interface lib dir)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${lib}_internal)
  file(MAKE_DIRECTORY ${root}/${lib})
  if(NOT EXISTS ${root}/${lib}/internal)
    file(CREATE_LINK ${dir} ${root}/${lib}/internal SYMBOLIC)
  endif()
  add_library(${lib}_internal INTERFACE)
  add_library(Orvellane::${lib}_internal ALIAS ${lib}_internal)
  target_include_directories(${lib}_internal INTERFACE
    $<BUILD_INTERFACE:${root}> $<INSTALL_INTERFACE:include>)
  target_link_libraries(${lib}_internal INTERFACE ${lib})
  target_include_directories(${lib} PRIVATE ${root})
  install(DIRECTORY ${dir}/ DESTINATION include/${lib}/internal FILES_MATCHING PATTERN "*.h")
endfunction()

function(orv_use_own_internals target lib)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder MATCHES "^(tests|bench)/${lib}(/|$)")
    message(FATAL_ERROR "${folder}: only the tests of ${lib} may see its sources; "
                        "use an internal interface (orv_add_internal_interface) instead")
  endif()
  get_target_property(sources ${lib} SOURCE_DIR)
  target_include_directories(${target} PRIVATE ${sources})
  if(TARGET ${lib}_internal)
    target_link_libraries(${target} PRIVATE ${lib}_internal)
  endif()
  # The library's own headers may include the internal interfaces it uses.
  get_target_property(links ${lib} LINK_LIBRARIES)
  foreach(link ${links})
    if(link MATCHES "_internal$" AND TARGET ${link})
      target_link_libraries(${target} PRIVATE ${link})
    endif()
  endforeach()
endfunction()
