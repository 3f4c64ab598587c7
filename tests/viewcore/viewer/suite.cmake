# The pool's allocation counter lives in pixcore's own headers.
target_include_directories(${suite} PRIVATE ${PROJECT_SOURCE_DIR}/src/pixcore)
