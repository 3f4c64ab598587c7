# The colour tests compare kit results with OpenCV and run OpenCV on one
# thread and on all. OpenCV asks for libblas.so.3 by its system name: the
# serial build is made a direct dependency first, so that it answers.
orv_use_serial_blas(pixcore_tests PRIVATE)
target_link_libraries(pixcore_tests PRIVATE opencv_core opencv_imgproc)
