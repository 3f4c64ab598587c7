# The allocation rows count through the tests' malloc counter.
target_include_directories(kvarscope_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
