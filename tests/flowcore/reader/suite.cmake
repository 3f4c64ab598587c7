# The grammar tests drive the graph grammar directly: it lives in flowcore's
# sources and embeds basecore's attribute grammar (Spirit).
target_include_directories(${suite} PRIVATE ${PROJECT_SOURCE_DIR}/src/basecore)
target_link_libraries(${suite} PRIVATE Boost::headers)
