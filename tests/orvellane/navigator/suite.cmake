# The navigator tests check the model with Qt's item-model tester.
target_link_libraries(${suite} PRIVATE Qt5::Test)
