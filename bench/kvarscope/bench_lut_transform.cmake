# OpenCV's remap is the peer.
orv_use_serial_blas(kvarscope_bench_lut_transform PRIVATE)
target_link_libraries(kvarscope_bench_lut_transform PRIVATE opencv_core opencv_imgproc)
