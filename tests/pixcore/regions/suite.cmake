# Station tests drive a project that is not started: its queued executions
# run on the test's thread, through flowcore's internal interface.
target_link_libraries(${suite} PRIVATE flowcore_internal)
# The Harris functor is compared with cv::cornerHarris.
target_link_libraries(${suite} PRIVATE opencv_core opencv_imgproc)
