// Attribute text read into a map from a string, then written out again:
// whatever the reader builds, the writer must be able to render.
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    cMapObj map;
    map.readString(QString::fromLatin1(reinterpret_cast<const char*>(data), int(size)));
    (void)map.toString(false);
    return 0;
}
