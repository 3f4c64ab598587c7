# The colour conversions: stations driven in a project that is not started
# (flowcore's internal interface), the strip runner over Qt's global pool,
# and OpenCV as the peer of the kit's results and thread rule.
target_link_libraries(${suite} PRIVATE flowcore_internal Qt5::Concurrent)
orv_use_serial_blas(${suite} PRIVATE)
target_link_libraries(${suite} PRIVATE opencv_core opencv_imgproc)
