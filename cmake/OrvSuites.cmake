# orv_add_test_suites(<lib> <link targets...>): one GoogleTest program per
# sub-folder of the calling test folder that holds sources, named
# <lib>_<folder>_tests, so that one area builds and runs without the others.
# A folder may add link parts in <folder>/suite.cmake (the target is `suite`).
function(orv_add_test_suites lib)
  file(GLOB areas LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${areas})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_filename_component(area ${dir} NAME)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
      continue()
    endif()
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    file(GLOB resources CONFIGURE_DEPENDS ${dir}/*.qrc)
    set(suite ${lib}_${area}_tests)
    add_executable(${suite} ${sources} ${headers} ${resources})
    orv_target_defaults(${suite})
    target_include_directories(${suite} PRIVATE ${dir})
    target_link_libraries(${suite} PRIVATE ${ARGN} orv_test_main GTest::gmock)
    target_compile_definitions(${suite} PRIVATE ORV_SUITE_DATA="${dir}/data")
    include(${dir}/suite.cmake OPTIONAL)
    gtest_discover_tests(${suite}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()

# orv_add_bench_folder(<link targets...>): one benchmark program per
# bench_*.cpp of the calling folder; <program>.cmake beside it adds more.
function(orv_add_bench_folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_*.cpp)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    orv_add_benchmark(${name} ${src})
    target_link_libraries(${name} PRIVATE ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cmake)
      include(${CMAKE_CURRENT_SOURCE_DIR}/${name}.cmake)
    endif()
  endforeach()
endfunction()
