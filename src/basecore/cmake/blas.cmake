# Products, LU factorisation and inversion of double matrices.
target_link_libraries(basecore PRIVATE openblas lapacke)
