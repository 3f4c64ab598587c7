# The overlay read counts its allocations through the tests' malloc counter.
target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
