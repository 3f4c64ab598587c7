# The numeric helpers and the double matrix arithmetic call our ipp kit, and
# its header is part of cMatrix.h, so users of basecore see it too.
target_link_libraries(basecore PUBLIC ipp)
