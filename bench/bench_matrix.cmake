# The peers call BLAS and LAPACK directly.
target_link_libraries(bench_matrix PRIVATE openblas lapacke)
