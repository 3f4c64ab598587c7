// Attribute text read from a file. The first byte chooses the file: with
// bit 0 clear the rest is the file as it stands (plain text, a damaged
// scrambled file, anything); with bit 0 set the rest is attribute text that
// is scrambled first, so that the fuzzer also reaches the parser through a
// sound scrambled container.
#include <QDataStream>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "fuzzSupport.h"

namespace {

QByteArray scramble(const QByteArray& text, unsigned seed)
{
    const QByteArray packed = qCompress(text);
    std::vector<qint32> order(std::size_t(packed.size()));
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(seed);
    std::shuffle(order.begin(), order.end(), random);
    QByteArray payload(packed.size(), '\0');
    for (int j = 0; j < packed.size(); ++j)
        payload[order[std::size_t(j)]] = packed[j];

    QByteArray table;
    {
        QDataStream out(&table, QIODevice::WriteOnly);
        out << qint32(order.size());
        for (qint32 index : order)
            out << index;
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out << QString(QStringLiteral("vzswqkfqijmrdk5")) << qCompress(table) << payload;
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const QString path = fuzzsupport::scratchPath(QStringLiteral("input.cfg"));
    if (!fuzzsupport::writeFile(path, (data[0] & 1) ? scramble(rest, data[0]) : rest))
        return 0;
    cMapObj map;
    map.readFile(path);
    (void)map.toString(false);
    return 0;
}
