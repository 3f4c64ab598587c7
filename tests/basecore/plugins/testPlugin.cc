// A plug-in library for the registry tests: its static initialiser appends
// the library's name to ORV_TEST_PLUGIN_LOG, so that a test sees whether and
// in which order the libraries were loaded.

#include <cstdlib>
#include <string>

namespace {

struct LoadRecord
{
    LoadRecord()
    {
        const char* previous = std::getenv("ORV_TEST_PLUGIN_LOG");
        std::string log = previous ? previous : "";
        log += ORV_PLUGIN_NAME;
        log += ';';
        setenv("ORV_TEST_PLUGIN_LOG", log.c_str(), 1);
    }
};

const LoadRecord s_record;

} // namespace
