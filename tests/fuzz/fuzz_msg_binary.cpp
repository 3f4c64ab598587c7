// Binary message records, one after another. The first byte picks the
// stream layout: bit 0 little-endian, bit 1 single precision. Every record
// read must write back and read again to the same record.
#include <QBuffer>
#include <QDataStream>

#include "fuzzSupport.h"

namespace {

void setLayout(QDataStream& stream, std::uint8_t layout)
{
    stream.setByteOrder((layout & 1) ? QDataStream::LittleEndian : QDataStream::BigEndian);
    stream.setFloatingPointPrecision((layout & 2) ? QDataStream::SinglePrecision
                                                  : QDataStream::DoublePrecision);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    if (size == 0)
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    QDataStream in(bytes);
    setLayout(in, data[0]);
    // Each record takes at least one byte, so this bounds the loop.
    for (std::size_t i = 0; i < size && !in.atEnd(); ++i) {
        cMsg msg;
        if (!msg.read(in))
            break;
        QByteArray copy;
        {
            QDataStream out(&copy, QIODevice::WriteOnly);
            setLayout(out, data[0]);
            fuzzsupport::require(msg.write(out), "a record read cannot be written");
        }
        QDataStream back(copy);
        setLayout(back, data[0]);
        cMsg again;
        fuzzsupport::require(again.read(back), "a written record does not read back");
        fuzzsupport::require(again == msg && back.atEnd(), "a record does not survive its binary form");
    }
    return 0;
}
