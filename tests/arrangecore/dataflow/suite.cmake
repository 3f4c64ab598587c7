# The port search is an inline helper of the engine, tested on its own.
target_include_directories(${suite} PRIVATE ${PROJECT_SOURCE_DIR}/src/arrangecore)
