// Attribute text read from a file. The first byte chooses the file: with
// bit 0 clear the rest is the file as it stands (plain text, a damaged
// scrambled file, anything); with bit 0 set the rest is attribute text that
// is scrambled first, so that the fuzzer also reaches the parser through a
// sound scrambled container.
#include "fuzzSupport.h"
#include "scrambledFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const QString path = fuzzsupport::scratchPath(QStringLiteral("input.cfg"));
    if (!fuzzsupport::writeFile(path, (data[0] & 1) ? orvtest::scrambledFile(rest, data[0]) : rest))
        return 0;
    cMapObj map;
    map.readFile(path);
    (void)map.toString(false);
    return 0;
}
