# orv_add_library(<name> [STATIC] [SOURCE_DIR <dir>] [INCLUDE_DIR <dir>] [SOURCES ...])
#
# The one way a library of ours is made:
# - sources: SOURCES as listed, plus every .cpp/.h under SOURCE_DIR (recursive);
# - public headers: INCLUDE_DIR (default include/<name>), reached as
#   <name>/<header>.h through a folder that holds only this library, so a
#   target sees the headers of exactly the libraries it links;
# - a generated export header <name>/<name>_export.h with <NAME>_EXPORT,
#   hidden symbols and hidden inline functions by default;
# - an alias Orvellane::<name>, RUNPATH $ORIGIN/../lib, install rules.
# Dependencies are written by the library's own CMakeLists.txt with
# target_link_libraries(<name> PUBLIC|PRIVATE ...).
#
# Checks a library's tests add (see the functions below):
#   orv_add_header_check(<name>)                 every public header compiles alone
#   orv_add_export_check(<name> <allow-list>)    exported symbols belong to the API
include(GenerateExportHeader)

function(orv_add_library name)
  cmake_parse_arguments(ARG "STATIC" "SOURCE_DIR;INCLUDE_DIR" "SOURCES" ${ARGN})
  if(NOT ARG_INCLUDE_DIR)
    set(ARG_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/include/${name})
  endif()
  set(sources ${ARG_SOURCES})
  if(ARG_SOURCE_DIR)
    file(GLOB_RECURSE globbed CONFIGURE_DEPENDS
      ${ARG_SOURCE_DIR}/*.cpp ${ARG_SOURCE_DIR}/*.h)
    list(APPEND sources ${globbed})
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${ARG_INCLUDE_DIR}/*.h)

  if(ARG_STATIC)
    add_library(${name} STATIC ${sources} ${headers})
  else()
    add_library(${name} SHARED ${sources} ${headers})
  endif()
  add_library(Orvellane::${name} ALIAS ${name})
  set_target_properties(${name} PROPERTIES ORV_PUBLIC_HEADERS ${ARG_INCLUDE_DIR})

  # A folder of our own that holds one entry, <name> -> the public headers.
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${name})
    file(CREATE_LINK ${ARG_INCLUDE_DIR} ${root}/${name} SYMBOLIC)
  endif()
  set(generated ${CMAKE_BINARY_DIR}/include-generated/${name})
  string(TOUPPER ${name} upper)
  generate_export_header(${name}
    BASE_NAME ${upper}
    EXPORT_FILE_NAME ${generated}/${name}/${name}_export.h)

  target_include_directories(${name}
    PUBLIC
      $<BUILD_INTERFACE:${root}>
      $<BUILD_INTERFACE:${generated}>
      $<INSTALL_INTERFACE:include>
    PRIVATE
      ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
  # $ORIGIN/../lib holds in the build tree and when installed, so the library
  # is linked with its final RUNPATH: a path rewritten at install time would
  # be padded with empty entries, and an empty entry searches the working
  # folder.
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    INSTALL_RPATH "$ORIGIN/../lib"
    BUILD_WITH_INSTALL_RPATH ON)
  if(ARG_STATIC)
    target_compile_definitions(${name} PUBLIC ${upper}_STATIC_DEFINE)
  endif()
  install(TARGETS ${name} EXPORT OrvellaneTargets
    LIBRARY DESTINATION lib ARCHIVE DESTINATION lib RUNTIME DESTINATION bin)
  install(DIRECTORY ${ARG_INCLUDE_DIR}/ ${generated}/${name}/
    DESTINATION include/${name})
endfunction()

# orv_add_header_check(<name>): an object library <name>_header_check with
# one source per public header of <name>, holding nothing but the include
# (twice, so that the guard is checked too), and a test that builds it.
function(orv_add_header_check name)
  get_target_property(dir ${name} ORV_PUBLIC_HEADERS)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(sources)
  foreach(header ${headers})
    get_filename_component(header_name ${header} NAME)
    get_filename_component(stem ${header} NAME_WE)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}_headers/${stem}.cpp)
    file(CONFIGURE OUTPUT ${source}
      CONTENT "#include \"${name}/${header_name}\"\n#include \"${name}/${header_name}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(${name}_header_check OBJECT ${sources})
  target_compile_options(${name}_header_check PRIVATE ${ORV_WARNINGS})
  target_link_libraries(${name}_header_check PRIVATE ${name})
  set_target_properties(${name}_header_check PROPERTIES AUTOMOC OFF)
  add_test(NAME ${name}_shape.public_headers_compile_alone
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name}_header_check)
  set_tests_properties(${name}_shape.public_headers_compile_alone PROPERTIES RESOURCE_LOCK orv_build_tree)
endfunction()

# orv_add_export_check(<name> <allow-list>): a test that fails when the shared
# library exports a symbol whose owner (namespace, class or free function) is
# not listed in <allow-list>, one a line.
function(orv_add_export_check name allow)
  add_test(NAME ${name}_shape.exports_only_the_api
    COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/orvCheckExports.sh $<TARGET_FILE:${name}> ${allow})
endfunction()
