# The fused display and conversion rows: floating-point operations never
# trap there, so the row loops may vectorise under -fnon-call-exceptions
# without changing a result; one rounding per operation, as in the kit steps
# they replace.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/display/displayKernels.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/convert/floatRows.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/convert/byteRows.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/convert/valueRows.cpp
  PROPERTIES COMPILE_OPTIONS "-fopenmp-simd;-fno-trapping-math;-ffp-contract=off")
