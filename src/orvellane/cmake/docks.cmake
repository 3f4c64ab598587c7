# The performance dialog derives from its generated form class, so users of
# its header see the generated form headers too.
target_include_directories(orvellane_gui PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/orvellane_gui_autogen/include)
