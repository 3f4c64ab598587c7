# The colour tests compare kit results with OpenCV and run OpenCV on one
# thread and on all. OpenCV asks for libblas.so.3 by its system name: the
# serial build is made a direct dependency first, so that it answers.
orv_use_serial_blas(${suite} PRIVATE)
target_link_libraries(${suite} PRIVATE opencv_core opencv_imgproc)
