# The walk over the conversion matrix instantiates every pair of types; the
# optimiser gains nothing there and would multiply its compile time by five.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/test_convert_rules.cpp
  PROPERTIES COMPILE_OPTIONS "-O0")
