# The display tests compare kit results with OpenCV; OpenCV asks for
# libblas.so.3 by its system name, so the serial build is linked first.
orv_use_serial_blas(${suite} PRIVATE)
target_link_libraries(${suite} PRIVATE opencv_core opencv_imgproc)
