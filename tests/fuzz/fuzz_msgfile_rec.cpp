// The bytes as a text recording, opened and walked every way a player does.
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    const QString path = fuzzsupport::scratchPath(QStringLiteral("input.rec"));
    if (fuzzsupport::writeFile(path, reinterpret_cast<const char*>(data), size))
        fuzzsupport::walkRecording(path, qint64(size));
    return 0;
}
